// The font list's preview as a user meets it: the list opened by a click on the combo's button, the
// pointer moved over faces and Down pressed; the preview beside the list shows the face under the pointer
// or the keyboard's row, at that row, and closing the list with Esc keeps the title's face.
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/pointer_keys.h"

#include <wx/odcombo.h>
#include <wx/popupwin.h>

#include "editor/app/wx/tool_bars_wx.h"

namespace editor::wxui {
namespace {

using namespace gui;

wxWindow* preview_of(CMyToolBar* bar) {
  for (wxWindow* child : bar->GetChildren())
    if (dynamic_cast<wxPopupWindow*>(child) != nullptr) return child;
  return nullptr;
}

// The preview as the X server shows it; the timer that follows the row ticks every 500 ms.
wxImage shown_preview(const std::string& name, wxWindow* preview) {
  pump(900);
  const auto png = kx::testing::output_path(name);
  EXPECT_EQ(kx::testing::run({"import", "-window", "root", png.string()}).status, 0);
  wxImage shot(png.string(), wxBITMAP_TYPE_PNG);
  if (!shot.IsOk() || !preview->IsShown()) return wxImage();
  return shot.GetSubImage(preview->GetScreenRect());
}

TEST(FontPreviewGui, ThePreviewFollowsThePointerAndTheKeys) {
  ASSERT_NO_FATAL_FAILURE(editor_ready_for_input());
  CMainFrame* frame = app().mainFrame();
  CMyToolBar* bar = frame->standardBar();
  wxOwnerDrawnComboBox* combo = bar->fontCombo();
  const wxString chosen = combo->GetValue();
  const int sans = combo->FindString("DejaVu Sans", true), serif = combo->FindString("DejaVu Serif", true);
  ASSERT_NE(sans, wxNOT_FOUND);
  ASSERT_NE(serif, wxNOT_FOUND);
  ASSERT_LT(serif + 1, static_cast<int>(combo->GetCount()));

  // The button at the combo's right end opens the list.
  const wxRect c = combo->GetScreenRect();
  click_at(wxPoint(c.GetRight() - 6, c.y + c.height / 2), 500);
  ASSERT_TRUE(combo->IsPopupShown());
  auto* list = dynamic_cast<wxVListBoxComboPopup*>(combo->GetPopupControl());
  ASSERT_NE(list, nullptr);
  wxWindow* preview = preview_of(bar);
  ASSERT_NE(preview, nullptr);
  const wxRect shownList = list->GetScreenRect();
  auto row_centre = [&](int row) {
    EXPECT_TRUE(list->IsRowVisible(static_cast<size_t>(row))) << row;
    const wxRect r = list->GetItemRect(static_cast<size_t>(row));
    return wxPoint(shownList.x + r.x + r.width / 2, shownList.y + r.y + r.height / 2);
  };
  auto expect_beside = [&](int row) {
    EXPECT_TRUE(preview->IsShown());
    EXPECT_EQ(preview->GetScreenPosition().x, shownList.GetRight() + 2);
    EXPECT_EQ(preview->GetScreenPosition().y, shownList.y + list->GetItemRect(static_cast<size_t>(row)).y);
  };

  move_pointer(row_centre(sans));
  const wxImage atSans = shown_preview("preview-sans.png", preview);
  EXPECT_EQ(bar->HighlightedFace(), sans);
  expect_beside(sans);

  move_pointer(row_centre(serif));
  const wxImage atSerif = shown_preview("preview-serif.png", preview);
  EXPECT_EQ(bar->HighlightedFace(), serif);
  expect_beside(serif);

  press("Down");
  const wxImage below = shown_preview("preview-down.png", preview);
  EXPECT_EQ(bar->HighlightedFace(), serif + 1);
  expect_beside(serif + 1);

  // Each face draws the sample its own way.
  ASSERT_TRUE(atSans.IsOk() && atSerif.IsOk() && below.IsOk());
  EXPECT_GT(differing_pixels(atSans, atSerif), 50);
  EXPECT_GT(differing_pixels(atSerif, below), 50);

  press("Escape");
  pump(300);
  EXPECT_FALSE(combo->IsPopupShown());
  EXPECT_FALSE(preview->IsShown());
  EXPECT_EQ(combo->GetValue(), chosen);
  EXPECT_TRUE(boxes().texts.empty());
}

}  // namespace
}  // namespace editor::wxui
