// One gallery file, two processes: while items are dragged onto a folder in the Treasure window, another
// host program (galhost) adds an item of its own to the same file; after the drop and its save the file
// holds both.
#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <string>

#include "gallery/treasure/tests/gui_session.h"
#include "gallery/treasure/tests/treasure_fixture.h"
#include "gallery/treasure/treasure_api.h"
#include "gallery/treasure/wx_folder_tree_ctrl.h"
#include "gallery/treasure/wx_item_grid_window.h"
#include "gallery/treasure/wx_treasure_frame.h"
#include "platform/testing/test_support.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

class TreasureTwoProcessGui : public TreasureTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_two_process_gui_test"); }
  static void TearDownTestSuite() { wxEntryCleanup(); }
  void TearDown() override {
    if (frame_ != nullptr) frame_->Destroy();
    pump(100);
    TreasureTest::TearDown();
  }
  wxTreeItemId child_named(const std::string& name) {
    FolderTreeCtrl* tree = frame_->tree();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk(); c = tree->GetNextChild(tree->GetRootItem(), cookie))
      if (tree->GetItemText(c).ToStdString() == name) return c;
    return {};
  }
  std::string galhost(const std::vector<std::string>& words) {
    std::vector<std::string> argv{KX_GALHOST};
    argv.insert(argv.end(), words.begin(), words.end());
    auto r = kx::testing::run(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
  }
  TreasureFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(TreasureTwoProcessGui, ADragAndASaveInOneProcessLoseNothingTheOtherAdded) {
  make_gallery(3);
  gallery_->AddFolder(new CKFolder("T", kTrustUserFolder, 0xFFFFFFFF, 0), 1);
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  wxWindow* tw = nullptr;
  ASSERT_EQ(CreateTW(tw, "Galerie", 0, 0, 760, 480, 240, nullptr, 1), 1);
  frame_ = treasure_window();
  if (frame_->editor_mode()) frame_->SwitchMode();
  pump(400);
  frame_->tree()->SelectItem(child_named("F"));
  pump(200);

  const Rect& cell = frame_->item_view()->grid().layout().cell_rects.at(2);
  const wxPoint from = frame_->item_view()->ClientToScreen(wxPoint(cell.left + cell.width() / 2, cell.top + 12));
  wxRect r;
  ASSERT_TRUE(frame_->tree()->GetBoundingRect(child_named("T"), r, true));
  const wxPoint to = frame_->tree()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  std::string added;
  // Over the target, before the release: the other program writes the file.
  drag(from, to, false, [&] { added = galhost({"open", path("g.gal"), ";", "add", "H", "theirs"}); });
  ASSERT_EQ(gallery_->GetFolderByName("T")->GetItemArray()->size(), 1u);

  // And a save of the whole gallery from this process, after the other program wrote the file.
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  const std::string listing = galhost({"open", path("g.gal"), ";", "list"});
  EXPECT_NE(listing.find("item \\H 0 name=\"theirs\""), std::string::npos) << listing;
  EXPECT_NE(listing.find("name=\"item2\""), std::string::npos) << listing;
  EXPECT_NE(listing.find("item \\T "), std::string::npos) << listing;
  // F keeps its three items (a copy).
  std::size_t in_f = 0;
  for (std::size_t at = listing.find("item \\F "); at != std::string::npos; at = listing.find("item \\F ", at + 1)) ++in_f;
  EXPECT_EQ(in_f, 3u) << listing;
}
