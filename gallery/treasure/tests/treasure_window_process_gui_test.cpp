// Two host programs on one display: the Treasure window of this test program (at the left) and galhost's
// (at the right, the same size, so that its tree's rows lie where this one's do). Folders dragged from
// one tree to the other arrive as copies, read back from the files. While this program calls itself by
// another name than galhost, each side refuses the other's data and the grid shows no place for it.
#include <gtest/gtest.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "gallery/galwin.h"
#include "gallery/treasure/application_name.h"
#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "platform/testing/test_support.h"
#include "platform/testing/x11_windows.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

constexpr const char* kGalhostTitle = "galhost - Galerie";

wxPoint origin_of(Display* d, Window w) {
  const kx::testing::ScreenPoint at = kx::testing::x_window_origin(d, w);
  return {at.x, at.y};
}

class TreasureWindowProcess : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_window_process_gui_test"); }
  void TearDown() override {
    set_application_name("");
    if (display_ != nullptr) {
      if (Window w = galhost_window()) kx::testing::ask_x_window_to_close(display_, w);
      XCloseDisplay(display_);
    }
    if (other_.joinable()) {
      pump_until([&] { return other_done_.load(); }, 20000);
      other_.join();
    }
    TreasureWindowTest::TearDown();
  }
  std::vector<std::string> galhost(const std::vector<std::string>& words) {
    std::vector<std::string> argv{KX_GALHOST};
    argv.insert(argv.end(), words.begin(), words.end());
    auto r = kx::testing::run(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < r.output.size();) {
      std::size_t eol = r.output.find('\n', at);
      if (eol == std::string::npos) eol = r.output.size();
      lines.push_back(r.output.substr(at, eol - at));
      at = eol + 1;
    }
    return lines;
  }
  // Whether galhost lists a line of the file that begins so.
  bool listed(const std::string& file, const std::string& start) {
    for (const std::string& l : galhost({"open", file, ";", "list"}))
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
  // galhost's window, shown by the other process.
  Window galhost_window() {
    return kx::testing::named_x_window(display_, kGalhostTitle, kx::testing::MadeBy::kAnotherProgram);
  }
  // Starts galhost on `file` with its window beside this one; answers the offset of its window from ours.
  wxPoint start_galhost_beside(const std::string& file) {
    display_ = XOpenDisplay(nullptr);
    EXPECT_NE(display_, nullptr);
    other_ = std::thread([this, file] {
      other_result_ = kx::testing::run({KX_GALHOST, "open", file, ";", "window", "660", "40", "560", "420", "220"});
      other_done_ = true;
    });
    Window theirs = 0;
    for (int i = 0; i < 150 && theirs == 0 && !other_done_; ++i) {
      pump(100);
      theirs = galhost_window();
    }
    EXPECT_NE(theirs, 0u) << other_result_.output;
    pump(800);  // laid out and painted
    const Window ours = kx::testing::named_x_window(display_, "Galerie", kx::testing::MadeBy::kThisProgram);
    EXPECT_NE(ours, 0u);
    return origin_of(display_, theirs) - origin_of(display_, ours);
  }
  // Theirs (folders Inbox, and Gift holding g1) in a galhost beside ours (F with three items, an empty D),
  // ours moved left of it whatever place a window manager gave it first; answers start_galhost_beside's offset.
  wxPoint open_beside_theirs(const std::string& theirs) {
    galhost({"create", "Theirs", theirs, ";", "mkdir", "Inbox", ";", "mkdir", "Gift", ";", "add", "Gift", "g1"});
    make_gallery(3);
    gallery_->AddFolder(new CKFolder("D", kTrustUserFolder, 0xFFFFFFFF, 0), 1);
    gallery::SaveGalleryAndNotify(gallery_, nullptr);
    open_window(560, 420, 220);
    frame_->Move(20, 40);
    pump(500);
    return start_galhost_beside(theirs);
  }
  // A point near the start of a folder's label (the names of the two trees differ in length).
  wxPoint label_start(const std::string& name) {
    wxRect r;
    EXPECT_TRUE(frame_->tree()->GetBoundingRect(item_named(name), r, true));
    return frame_->tree()->ClientToScreen(wxPoint(r.x + 8, r.y + r.height / 2));
  }
  // A drag that passes over `over` on its way, with the grid's drop highlight sampled in this program's
  // loop meanwhile; answers the highest cell highlighted (-1: none).
  int drag_over_grid(const wxPoint& from, const wxPoint& to, const wxPoint& over) {
    ItemGrid& grid = frame_->item_view()->grid();
    int highlighted = -1;
    wxTimer sampler;
    sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { highlighted = std::max(highlighted, grid.drop_highlight()); });
    sampler.Start(20);
    drag(from, to, DragOptions{.midway = [&] {
           XTestFakeMotionEvent(display_, -1, over.x, over.y, CurrentTime);
           XFlush(display_);
           std::this_thread::sleep_for(std::chrono::milliseconds(500));
         }});
    sampler.Stop();
    return highlighted;
  }

  Display* display_ = nullptr;
  std::thread other_;
  std::atomic<bool> other_done_ = false;
  kx::testing::RunResult other_result_;
};

}  // namespace

TEST_F(TreasureWindowProcess, FoldersGoToAnotherProgramsTreeAndBackAsCopiesAndAnotherProgramsAreRefused) {
  kx::testing::WindowManager wm;
  const std::string theirs = path("theirs.gal");
  const wxPoint offset = open_beside_theirs(theirs);
  ASSERT_FALSE(HasFailure());
  // Rows 1 and 2 of both trees: F and D here, Inbox and Gift there.
  const wxPoint f = label_start("F"), d = label_start("D"), inbox = f + offset, gift = d + offset;
  const wxPoint cell = cell_point(0);
  if (kx::testing::have_program("import"))
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("two_programs.png").string()});

  // Under another name than galhost's: nothing goes either way, and the grid shows no place.
  set_application_name("not_galhost");
  drag(f, inbox);
  EXPECT_FALSE(listed(theirs, "folder \\Inbox\\F "));
  EXPECT_EQ(drag_over_grid(gift, d, cell), -1);
  EXPECT_EQ(gallery_->GetFolderByName("D")->GetFolderByName("Gift"), nullptr);

  // As galhost: the grid shows where the folder would go but leaves it to the tree.
  set_application_name("galhost");
  EXPECT_GE(drag_over_grid(gift, cell, cell), 0);
  EXPECT_EQ(folder_->GetItemArray()->size(), 3u);
  // Their folder onto ours: a copy here, with its item, in the file too; theirs keeps it.
  drag(gift, d);
  CKFolder* copied = gallery_->GetFolderByName("D")->GetFolderByName("Gift");
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->GetItemArray()->size(), 1u);
  EXPECT_TRUE(listed(path("g.gal"), "item \\D\\Gift 0 name=\"g1\""));
  EXPECT_TRUE(listed(theirs, "item \\Gift 0 name=\"g1\""));
  // Ours onto theirs, read back from their file; ours keeps it.
  drag(f, inbox);
  for (const char* line : {"item \\Inbox\\F 0 name=\"item0\"", "item \\Inbox\\F 2 name=\"item2\""})
    EXPECT_TRUE(listed(theirs, line)) << line;
  EXPECT_EQ(folder_->GetItemArray()->size(), 3u);
  if (kx::testing::have_program("import"))
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("two_programs_after.png").string()});
}

// With Shift held (a move inside one window) nothing reached the other program's tree and its drop
// highlight stayed: across programs a Shift drag copies as a plain one does, the source keeping what it
// gave, and no row is left highlighted once the drag is over.
TEST_F(TreasureWindowProcess, AShiftDragOntoAnotherProgramsTreeCopiesAndLeavesNoHighlight) {
  kx::testing::WindowManager wm;
  const std::string theirs = path("theirs.gal");
  const wxPoint offset = open_beside_theirs(theirs);
  ASSERT_FALSE(HasFailure());
  set_application_name("galhost");
  const wxPoint f = label_start("F"), d = label_start("D"), inbox = f + offset, gift = d + offset;

  // Their folder onto our D (first: their tree's rows move as folders arrive there): a copy here, theirs
  // keeps it, and no row of our tree stays highlighted.
  drag(gift, d, true);
  CKFolder* copied = gallery_->GetFolderByName("D")->GetFolderByName("Gift");
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetItemArray()->size(), 1u);
  EXPECT_TRUE(listed(theirs, "item \\Gift 0 name=\"g1\""));
  FolderTreeCtrl* tree = frame_->tree();
  for (const char* name : {"F", "D", "Gift"})
    EXPECT_FALSE(tree->GetItemBackgroundColour(item_named(name)).IsOk()) << name << " still highlighted";

  // Our folder, then one of its items, onto their Inbox: both copied there, both still here.
  drag(f, inbox, true);
  EXPECT_TRUE(listed(theirs, "item \\Inbox\\F 2 name=\"item2\""));
  drag(cell_point(1), inbox, true);
  EXPECT_TRUE(listed(theirs, "item \\Inbox 0 name=\"item1\""));
  ASSERT_NE(gallery_->GetFolderByName("F"), nullptr);
  EXPECT_EQ(gallery_->GetFolderByName("F")->GetItemArray()->size(), 3u);
  for (const char* line : {"item \\F 1 name=\"item1\"", "item \\F 2 name=\"item2\""})
    EXPECT_TRUE(listed(path("g.gal"), line)) << line;
  if (kx::testing::have_program("import"))
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("shift_drag_theirs.png").string()});
}
