// What the window tests read back from the attribute page inside the PresetShelf bar: the folder chosen in
// the bar's tree as a user clicks it, the page shown through command 32771, and the page's controls
// compared with the title they should show.
#pragma once

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <cmath>
#include <string>

#include "editor/app/tests/gui_harness.h"
#include "editor/app/wx/attribute_pages_wx.h"
#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/preset_bar_window_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "title/title_record.h"

namespace editor::wxui::gui {

inline CPresetBar& preset_bar() { return *CPresetBar::Current(); }

// The folder chosen in the bar's tree; the frame then shows its page.
inline void choose_tree_folder(int folder) {
  CFolderTree& tree = preset_bar().tree();
  tree.SelectItem(tree.ItemOfFolder(folder));
  pump(200);
}

// Command 32771 until the page is shown (or hidden), as the tool-bar button does it.
inline void show_attribute_page(CMainFrame& frame, bool shown = true) {
  if (preset_bar().AttribPageShown() == shown) return;
  wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(32771));
  frame.GetEventHandler()->ProcessEvent(e);
  pump(300);
}

inline int shown_hundredths(double v) { return static_cast<int>(std::trunc(v * 100.0 + 0.5)); }

// The controls of the page shown, each against the field of the title it shows.
inline std::string page_mismatches(const AttributePagePanel& page, const FrameBarsState& bars,
                                   const title::TitleRecord& r) {
  std::string out;
  auto edit = [&](int id, int expected) {
    auto* t = dynamic_cast<wxTextCtrl*>(page.control(id));
    if (t == nullptr || t->GetValue() != wxString::Format("%d", expected))
      out += "edit " + std::to_string(id) + " shows " + (t ? t->GetValue().utf8_string() : "-") + " not " +
             std::to_string(expected) + "; ";
  };
  auto slider = [&](int id, int expected) {
    auto* s = dynamic_cast<wxSlider*>(page.control(id));
    if (s == nullptr || s->GetValue() != expected)
      out += "slider " + std::to_string(id) + " at " + std::to_string(s ? s->GetValue() : -1) + " not " +
             std::to_string(expected) + "; ";
  };
  auto choice = [&](int id, int expected) {
    auto* c = dynamic_cast<wxChoice*>(page.control(id));
    if (c == nullptr || c->GetSelection() != expected)
      out += "combo " + std::to_string(id) + " at " + std::to_string(c ? c->GetSelection() : -1) + " not " +
             std::to_string(expected) + "; ";
  };
  auto check = [&](int id, bool expected) {
    auto* c = dynamic_cast<wxCheckBox*>(page.control(id));
    if (c == nullptr || c->GetValue() != expected) out += "check " + std::to_string(id) + "; ";
  };
  auto colour = [&](int first, const title::HsbColor& c) {
    slider(first, c.brightness);
    slider(first + 1, c.saturation);
    slider(first + 2, c.hue);
  };
  switch (bars.currentPage) {
    case 132:
      choice(1025, r.edgeStyle & 0xFF);
      edit(1011, shown_hundredths(r.extrusion));
      edit(1014, shown_hundredths(r.bevelBorder));
      edit(1016, shown_hundredths(r.bevelIntensity));
      edit(1026, shown_hundredths(r.bevelDepth));
      break;
    case 133:
      colour(1032, bars.adjustedItem == 0 ? r.surfaceColor : bars.adjustedItem == 1 ? r.specularColor : r.ambientColor);
      if (bars.adjustedItem == 1) slider(1037, r.shininess - 1);
      break;
    case 134:
      colour(1054, r.lights[r.currentLight & 3].color);
      for (int i = 0; i < 4; ++i) check(1093 + i, r.lights[i].on != 0);
      break;
    case 135:
      slider(1060, static_cast<int>(std::trunc(r.fieldOfView * 5.0 + 0.5)));
      slider(1067, static_cast<int>(std::trunc(r.cameraZ * -10.0 + 0.5)));
      break;
    case 136:
      check(1065, r.backgroundImageOn != 0);
      colour(1068, r.backgroundColor);
      break;
    case 137:
      check(1064, r.texture_applied());
      choice(1049, static_cast<int>(r.texture_wrap()));
      break;
    default: break;
  }
  return out;
}

}  // namespace editor::wxui::gui
