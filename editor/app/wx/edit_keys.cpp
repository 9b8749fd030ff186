/*
 * Installs handlers on a text edit that claim the editing keys and cut text back to a byte limit
 * after each change.
 */
#include "editor/app/wx/edit_keys.h"

#include <wx/textctrl.h>
#include <wx/utils.h>

#include "editor/app/edit_values.h"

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
  edit->Bind(wxEVT_TEXT, [edit, maxBytes](wxCommandEvent& e) {
    e.Skip();
    wxString text = edit->GetValue();
    long at = edit->GetInsertionPoint();
    // With a limit of 32 and one byte per character, pasting 3 characters into 31 gives 34; with
    // the insertion point then at 10, characters 9 and 8 go and it ends at 8. Only when nothing is
    // left before it does the end of the text shrink.
    if (TitleTextByteLength(text.utf8_string()) <= maxBytes) return;
    while (at > 0 && TitleTextByteLength(text.utf8_string()) > maxBytes) text.Remove(static_cast<size_t>(--at), 1);
    while (TitleTextByteLength(text.utf8_string()) > maxBytes) text.RemoveLast();
    // ChangeValue sends no text event, so this handler does not call itself.
    edit->ChangeValue(text);
    edit->SetInsertionPoint(at);
    wxBell();
  });
}

}  // namespace editor::wxui
