/*
 * Attaches limits to text edits through LimitEdit: one function only caps the length, the other
 * also filters characters and reports a refused one in a box.
 */
#include "gallery/treasure/stored_text_wx.h"

#include <wx/textctrl.h>

#include "gallery/store/ansi_codepage.h"
#include "gallery/treasure/stored_text.h"
#include "platform/win/edit_limit_wx.h"

namespace treasure {

void LimitTextEdit(wxTextCtrl& edit) { platform::win::LimitEdit(edit, platform::win::CharacterLimit(kEditCharacters)); }

void LimitStoredAsTyped(wxTextCtrl& edit, UiServices& ui) {
  // The callback for refused characters holds edit and ui by reference, so both must live as long
  // as it can be called.
  platform::win::LimitEdit(edit, {.fitting = platform::win::CharacterFitting(kEditCharacters),
                                  .refuses = [](char32_t c) { return !gallery::storable_character(c); },
                                  .refused =
                                      [&edit, &ui](const std::string& character) {
                                        // The box takes the focus: the caret is where the user left it when typing goes
                                        // on.
                                        const long caret = edit.GetInsertionPoint();
                                        BracketedBox(ui, UnstorableCharacterMessage(character), BoxKind::Ok);
                                        // The edit may have been hidden while the box was up; a
                                        // hidden one is not given the focus.
                                        if (!edit.IsShown()) return;
                                        edit.SetFocus();
                                        edit.SetInsertionPoint(caret);
                                      }});
}

}  // namespace treasure
