// What a newcomer meets first in galhost's window: a plain `window` opens where the window was left, and a
// picture dropped from a file manager on the library's root is refused with a message that says where
// files go.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hosts/galhost/tests/galhost_window_fixture.h"
#include "platform/testing/test_support.h"
#include "platform/testing/x11_windows.h"

using namespace galhost_window_test;
using treasure::testing::pump_until;

namespace {

class GalhostFirstSteps : public GalhostWindowGui {
 protected:
  // A document of this test's own: it reads the library's path from this test's settings when made.
  void SetUp() override {
    GalhostWindowGui::SetUp();
    delete GetGalleryDoc();
  }
  void TearDown() override { delete GetGalleryDoc(); }
  kx::testing::WindowManager wm_;
};

}  // namespace

TEST_F(GalhostFirstSteps, APlainWindowOpensWhereTheWindowWasLeft) {
  if (!wm_.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  wxRect placed;
  {
    std::ostringstream out;
    galhost::Session s(out);
    ASSERT_TRUE(run(s, "create Photos " + file_));
    window_with(s, out, "window 120 90 640 420 200", {[&] {
                  wxFrame* frame = treasure_frame();
                  ASSERT_NE(frame, nullptr);
                  placed = frame->GetScreenRect();
                  frame->Close();
                }});
  }                        // the session ends: the window goes and writes its settings
  delete GetGalleryDoc();  // the next galhost run
  std::ostringstream out;
  galhost::Session s(out);
  ASSERT_TRUE(run(s, "open " + file_));
  window_with(s, out, "window", {[&] {
                wxFrame* frame = treasure_frame();
                ASSERT_NE(frame, nullptr);
                EXPECT_EQ(frame->GetScreenRect(), placed);
                EXPECT_EQ(child_of<wxSplitterWindow>(frame)->GetSashPosition(), 200);
                frame->Close();
              }});
}

// The root has no folder path to give the host; the refusal said nothing of where files go.
TEST_F(GalhostFirstSteps, APictureDroppedOnTheLibrarysRootIsRefusedWithWhereFilesGo) {
  const std::string picture = (dir_ / "pebble.bmp").string();
  write_bmp(picture, 32, 24, 120, 120, 120);
  std::ostringstream out;
  galhost::Session s(out);
  ASSERT_TRUE(run(s, "library"));
  std::thread source;
  std::atomic<bool> done = false;
  kx::testing::RunResult result;
  // The refusal's box comes once the drop has been answered, after the source has ended.
  std::string said;
  treasure::testing::BoxAnswerer answerer(said);
  window_with(
      s, out, "window 240 200 700 460 220",  // clear of the drag source's window at the top left
      {[&] {
        // The library's root is named by its folder name without the leading backslash.
        const wxPoint root = tree_point(treasure_frame(), GetLibraryFolderName().substr(1));
        source = std::thread([&, root] {
          result = kx::testing::run({KX_FILE_DRAG_SOURCE, std::to_string(root.x), std::to_string(root.y), picture});
          done = true;
        });
        pump_until([&] { return done.load(); }, 20000);
        source.join();
        pump_until([&] { return answerer.answered(); }, 20000);
        treasure_frame()->Close();
      }});
  answerer.Stop();
  EXPECT_EQ(said, "Impossible d'accepter " + picture +
                      ".\nLes fichiers se d\xC3\xA9posent dans un dossier, pas \xC3\xA0 la racine.");
  CKFolder* root = GalleryFromHandle(GetCurrentGallery());  // the library, opened again for the window
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->GetItemArray() == nullptr || root->GetItemArray()->empty());
}
