#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>
#include <wx/image.h>
#include <wx/dialog.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>

#include "gallery/galwin.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/item_display.h"
#include "gallery/treasure/tests/gui_session.h"
#include "gallery/treasure/tests/treasure_fixture.h"
#include "gallery/treasure/treasure_api.h"
#include "gallery/treasure/tw_settings.h"
#include "gallery/treasure/add_to_library_dialog_wx.h"
#include "gallery/treasure/folder_tree_ctrl_wx.h"
#include "gallery/treasure/item_grid_window_wx.h"
#include "gallery/treasure/treasure_frame_wx.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/user_input.h"

using namespace treasure;

namespace {

DWORD g_closed = 0;
int host_proc(DWORD code, std::uintptr_t, std::intptr_t, void*) {
  if (code == 0x8000) ++g_closed;
  return 0;
}

using treasure::testing::pump;

// Strongly coloured pixels of the screenshot: the thumbnails (red) and film frames (green) drawn.
int coloured_pixels(const std::string& png) {
  wxImage img;
  if (!img.LoadFile(png, wxBITMAP_TYPE_PNG)) return -1;
  int n = 0;
  const unsigned char* p = img.GetData();
  for (int i = 0; i < img.GetWidth() * img.GetHeight(); ++i, p += 3)
    if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 80) ++n;
  return n;
}

class TreasureWindowGui : public treasure::testing::TreasureTest {
 protected:
  static void SetUpTestSuite() { treasure::testing::start_toolkit("treasure_gui_test"); }
};

}  // namespace

TEST_F(TreasureWindowGui, OpensOnASmallGalleryAndIsTunedByTheWindowFunctions) {
  make_gallery(9);
  RegisterGlobalProc(host_proc);
  wxWindow* tw = nullptr;
  // The first run opens in editor mode with the saved tree width (30).
  ASSERT_EQ(CreateTW(tw, "Galerie", 0, 0, 640, 420, -1, nullptr, 1), 1);
  ASSERT_NE(tw, nullptr);
  auto* frame = treasure_window();
  ASSERT_EQ(frame, tw);
  EXPECT_TRUE(frame->editor_mode());
  pump(300);
  EXPECT_EQ(GetTreeVwWidth(tw), 30);
  EXPECT_EQ(GetThumbSize(tw), 0);

  if (kx::testing::have_program("import")) {
    auto result = kx::testing::run({"import", "-window", "root", kx::testing::output_path("editor.png").string()});
    EXPECT_EQ(result.status, 0) << result.output;
  }
  // The editor pane binds one annotation edit per visible row to its item.
  int shown_edits = 0;
  for (wxWindow* child : frame->item_view()->GetChildren())
    if (child->GetId() >= 3861 && child->GetId() <= 3872 && child->IsShown()) ++shown_edits;
  EXPECT_EQ(shown_edits, frame->item_view()->grid().layout().visible_rows);

  // Dragging the bar below row 0 down by 20 pixels: every row 20 pixels higher, the row gap with them.
  // The rows start at their least height, which holds a cell below the top margin.
  {
    ItemGridWindow* editor = frame->item_view();
    const GridLayout& g = editor->grid().layout();
    const int bar = g.cell_height + g.row_gap - 3;
    EXPECT_EQ(bar, g.top_margin + g.cell_height + 5);
    const int gap = g.row_gap;
    for (auto [type, y] : {std::pair{wxEVT_LEFT_DOWN, bar + 1}, std::pair{wxEVT_LEFT_UP, bar + 21}}) {
      wxMouseEvent e(type);
      e.SetPosition(wxPoint(10, y));
      editor->ProcessWindowEvent(e);
    }
    EXPECT_EQ(g.row_gap, gap + 20);
    pump(100);
  }

  // Browse mode with a wider tree and bigger thumbnails.
  frame->SwitchMode();
  EXPECT_FALSE(frame->editor_mode());
  RECT r{0, 0, 640, 420};
  ShowTreasureWindow(tw, nullptr, &r, 200);  // visible: nothing changes
  EXPECT_EQ(GetTreeVwWidth(tw), 30);
  frame->SetTreeWidth(180);
  EXPECT_EQ(SetThumbSize(tw, 3), 1);
  EXPECT_EQ(GetThumbSize(tw), 3);
  EXPECT_EQ(frame->item_view()->grid().layout().cell_width, 100 + 16);
  pump(500);
  EXPECT_EQ(frame->tree()->GetCount(), 2u);  // the gallery and its folder
  EXPECT_EQ(frame->item_view()->grid().item_count(), 9);

  const std::string shot = kx::testing::output_path("treasure.png").string();
  if (kx::testing::have_program("import")) {
    auto result = kx::testing::run({"import", "-window", "root", shot});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_GT(coloured_pixels(shot), 9 * 90 * 60);  // nine pictures drawn at about 100 by 75
  }

  // Tab: from the gallery choice to the tree, to the item pane, back to the choice.
  frame->GetToolBar()->FindControl(kGalleryCombo)->SetFocus();
  pump(50);
  wxWindow* order[3];
  for (wxWindow*& w : order) {
    wxCommandEvent tab(wxEVT_MENU, ToolkitCommandId(kCmdFocusCycle));
    frame->ProcessWindowEvent(tab);
    pump(50);
    w = wxWindow::FindFocus();
  }
  EXPECT_EQ(order[0], frame->tree());
  EXPECT_EQ(order[1], frame->item_view());
  EXPECT_EQ(order[2], frame->GetToolBar()->FindControl(kGalleryCombo));

  CloseTreasureWindow(tw);
  EXPECT_FALSE(frame->IsShown());
  EXPECT_EQ(g_closed, 1u);
  ShowTreasureWindow(tw, nullptr, nullptr, -1);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(TWEnableToolTips(1), 1);

  frame->Destroy();
  pump(100);
  EXPECT_EQ(treasure_window(), nullptr);
  EXPECT_EQ(TWEnableToolTips(1), 0);
  wxWindow* none = nullptr;
  EXPECT_EQ(GetThumbSize(none), -1);
  RegisterGlobalProc(nullptr);
  // The settings were written when the window went: browse mode, size 3, the tree width.
  tw_settings() = TwSettings{};
  LoadTwSettings(settings_section());  // the toolkit's program name: the first suite's of the process
  EXPECT_EQ(tw_settings().block.editor_mode, 0);
  EXPECT_EQ(tw_settings().block.size_index, 3);
  EXPECT_EQ(tw_settings().block.tree_width, 180);
}

TEST_F(TreasureWindowGui, AddToLibraryDialogAddsTheItemToThePreselectedFolder) {
  make_gallery(1);
  CKItem* item = treasure::testing::make_item("nouveau", 4, 30, 20);
  // The user presses OK once the dialog shows: the current folder F is preselected.
  std::string title;
  bool ok_enabled = false;
  wxTheApp->CallAfter([&] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dlg = dynamic_cast<wxDialog*>(w);
      if (dlg == nullptr || !dlg->IsModal()) continue;
      title = dlg->GetTitle().ToStdString(wxConvUTF8);
      ok_enabled = dlg->FindWindow(wxID_OK)->IsEnabled();
      if (kx::testing::have_program("import"))
        kx::testing::run({"import", "-window", "root", kx::testing::output_path("add.png").string()});
      dlg->EndModal(wxID_OK);
    }
  });
  WxAddToLibraryRunner runner(nullptr);
  EXPECT_EQ(AddItemsThroughDialog(gallery_, nullptr, {item}, nullptr, false, "Ajouter", runner, standalone_ui(), false),
            1);
  EXPECT_EQ(title, "Ajouter");
  EXPECT_TRUE(ok_enabled);
  ASSERT_EQ(folder_->GetItemArray()->size(), 2u);
  EXPECT_EQ(folder_->GetItemArray()->back(), item);
  EXPECT_EQ(item->GetItemName(), "nouveau");
}

// The add-to-library dialog's name and annotation take a long paste as far as the window's edits hold,
// pressed and clicked as a user does, and the item added keeps what they show.
TEST_F(TreasureWindowGui, AddToLibraryDialogsEditsTakeALongPasteAsFarAsTheyHold) {
  make_gallery(1);
  CKItem* item = treasure::testing::make_item("nouveau", 4, 30, 20);
  auto paste = [](const std::string& text) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.c_str())));
    wxTheClipboard->Close();
    kx::testing::press_key('a', wxMOD_CONTROL);
    kx::testing::press_key('v', wxMOD_CONTROL);
    pump(300);
  };
  std::string name_shown, annotation_shown;
  treasure::testing::WhenShown typing(3886, [&](wxDialog* dlg) {
    wxWindow* name = dlg->FindWindow(1009);
    wxWindow* annotation = dlg->FindWindow(1007);
    kx::testing::click_at(name->GetScreenRect().GetPosition() + wxPoint(10, 8));
    pump(200);
    paste(std::string(300, 'n'));
    name_shown = static_cast<wxTextCtrl*>(name)->GetValue().utf8_string();
    kx::testing::click_at(annotation->GetScreenRect().GetPosition() + wxPoint(10, 8));
    pump(200);
    paste(std::string(300, 'a'));
    annotation_shown = static_cast<wxTextCtrl*>(annotation)->GetValue().utf8_string();
    kx::testing::click(dlg->FindWindow(wxID_OK));
  });
  WxAddToLibraryRunner runner(nullptr);
  EXPECT_EQ(AddItemsThroughDialog(gallery_, nullptr, {item}, nullptr, false, "Ajouter", runner, standalone_ui(), false),
            1);
  EXPECT_TRUE(typing.done());
  EXPECT_EQ(name_shown, std::string(259, 'n'));
  EXPECT_EQ(annotation_shown, std::string(259, 'a'));
  // As the file holds it.
  const auto listed = kx::testing::run({KX_GALHOST, "open", path("g.gal"), ";", "show", "F", "1"});
  EXPECT_NE(listed.output.find("name=\"" + std::string(259, 'n') + "\""), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("annot=\"" + std::string(259, 'a') + "\""), std::string::npos) << listed.output;
}
