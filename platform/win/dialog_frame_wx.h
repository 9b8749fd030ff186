// What every dialog of the programs and libraries does as the window system's dialogs do, whatever its
// controls: Return presses its default push button, and its caption shows whole.
//   SetDefaultPushButton(*this, kIdOk);  // after the buttons are made
//   WidenToCaption(*this, *column); SetSizerAndFit(column);
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace platform::win {

// Return presses the button `id` wherever the focus is, but on another push button (which Return presses
// itself) or in an edit that takes Return; it is also the button the dialog's affirmative keys stand for.
inline void SetDefaultPushButton(wxDialog& dialog, int id) {
  dialog.SetAffirmativeId(id);
  if (auto* button = wxDynamicCast(dialog.FindWindow(id), wxButton)) button->SetDefault();
}

// A dialog sized to its controls can be narrower than its caption, which the window manager then cuts: its
// sizer is made at least as wide as the caption in a bold system font, with room for the title bar's icon
// and buttons. Called before the sizer is set and fitted, so that the dialog is laid out once, at its width.
inline void WidenToCaption(wxTopLevelWindow& window, wxSizer& sizer) {
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
  int text_width = 0, text_height = 0;
  window.GetTextExtent(window.GetTitle(), &text_width, &text_height, nullptr, nullptr, &font);
  // An icon and three buttons, each somewhat narrower than the system font's line is high.
  const int needed = text_width + 5 * text_height;
  const wxSize least = sizer.GetMinSize();
  sizer.SetMinSize(wxSize(std::max(least.x, needed), least.y));
}

}  // namespace platform::win
