#include "editor/app/wx/edit_keys_wx.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "editor/view/edit_values.h"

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

namespace {

// The entry's insertion, before the entry takes it: typing, a paste or a drop. The selection it replaces is
// already gone. What does not fit is cut from the end of the new text, with a beep; the rest goes in.
void limit_insertion(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer maxBytes) {
  const std::string inserted(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
  const std::size_t used = TitleTextByteLength(gtk_entry_get_text(GTK_ENTRY(editable)));
  const std::size_t limit = reinterpret_cast<std::uintptr_t>(maxBytes);
  const std::size_t kept = TitleTextPrefixFitting(inserted, used < limit ? limit - used : 0);
  if (kept == inserted.size()) return;
  g_signal_stop_emission_by_name(editable, "insert-text");
  if (kept > 0) {
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(limit_insertion), maxBytes);
    gtk_editable_insert_text(editable, inserted.data(), static_cast<gint>(kept), position);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(limit_insertion), maxBytes);
  }
  wxBell();
}

}  // namespace

void LimitTitleBytes(wxTextCtrl* edit, std::size_t maxBytes) {
  GtkWidget* entry = edit->GetHandle();
  if (!GTK_IS_EDITABLE(entry)) return;
  g_signal_connect(entry, "insert-text", G_CALLBACK(limit_insertion),
                   reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(maxBytes)));
}

}  // namespace editor::wxui
