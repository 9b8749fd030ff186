/*
 * Claims the editing keys for a text edit and hands the byte limit to LimitEdit, which asks a
 * callback how much of an insertion fits.
 */
#include "editor/app/wx/edit_keys_wx.h"

#include <wx/textctrl.h>

#include <string_view>

#include "editor/view/edit_values.h"
#include "platform/win/edit_limit_wx.h"

namespace editor::wxui {

void KeepEditingKeys(wxTextCtrl* edit) {
  edit->Bind(wxEVT_CHAR_HOOK, [edit](wxKeyEvent& e) {
    const int k = e.GetKeyCode();
    const int mods = e.GetModifiers();
    const bool ctrl = mods == wxMOD_CONTROL, shift = mods == wxMOD_SHIFT;
    if ((ctrl && (k == 'V' || k == 'v')) || (shift && (k == WXK_INSERT || k == WXK_NUMPAD_INSERT))) edit->Paste();
    else if (ctrl && (k == 'C' || k == 'c' || k == WXK_INSERT || k == WXK_NUMPAD_INSERT)) edit->Copy();
    else if ((ctrl && (k == 'X' || k == 'x')) || (shift && (k == WXK_DELETE || k == WXK_NUMPAD_DELETE))) edit->Cut();
    else if (ctrl && (k == 'A' || k == 'a')) edit->SelectAll();
    else e.Skip();
  });
}

void LimitTitleBytes(wxTextCtrl* edit, std::size_t maxBytes) {
  platform::win::LimitEdit(*edit, {.fitting = [maxBytes](std::string_view kept, std::string_view inserted) {
    // The limit counts bytes of the title's code page, not characters: 30 bytes kept of 32 leave
    // room for 2. Text already over the limit leaves 0, since the unsigned subtraction would
    // otherwise wrap to a huge room.
    const std::size_t used = TitleTextByteLength(kept);
    return TitleTextPrefixFitting(inserted, used < maxBytes ? maxBytes - used : 0);
  }});
}

}  // namespace editor::wxui
