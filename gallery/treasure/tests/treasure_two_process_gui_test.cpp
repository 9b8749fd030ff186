// One gallery file, two processes: while items are dragged onto a folder in the Treasure window, another
// host program (galhost) adds an item of its own to the same file; after the drop and its save the file
// holds both.
#include <gtest/gtest.h>
#include <string>

#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "platform/testing/test_support.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

class TreasureTwoProcessGui : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_two_process_gui_test"); }
  std::string galhost(const std::vector<std::string>& words) {
    std::vector<std::string> argv{KX_GALHOST};
    argv.insert(argv.end(), words.begin(), words.end());
    auto r = kx::testing::run(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
  }
};

}  // namespace

TEST_F(TreasureTwoProcessGui, ADragAndASaveInOneProcessLoseNothingTheOtherAdded) {
  make_gallery(3);
  gallery_->AddFolder(new CKFolder("T", kTrustUserFolder, 0xFFFFFFFF, 0), 1);
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  open_window();
  const wxPoint from = cell_point(2), to = folder_point("T");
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
  for (std::size_t at = listing.find("item \\F "); at != std::string::npos; at = listing.find("item \\F ", at + 1))
    ++in_f;
  EXPECT_EQ(in_f, 3u) << listing;
}
