// Drags through the toolkit's real drag loop: gallery items from the grid onto folders of the tree
// (with the rules of both folders), items reordered within the grid, folders of the tree copied and
// moved onto others (with the drop menu of a right drag), and files from another program onto the tree
// and the grid.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/treectrl.h>

#include <atomic>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "gallery/galwin.h"
#include "gallery/treasure/item_display.h"
#include "gallery/treasure/tests/treasure_window_fixture.h"
#include "gallery/treasure/treasure_strings.h"
#include "platform/testing/test_support.h"
#include "platform/testing/x11_windows.h"

#include <gdk/gdkx.h>

using namespace treasure;
using namespace treasure::testing;

namespace {

struct FileCall {
  std::string file, folder_path;
};
std::vector<FileCall> g_files;
int g_copied = 0;

int recording_host(DWORD code, std::uintptr_t param, std::intptr_t p1, void*) {
  if (code == 0x400000) {
    g_files.push_back({reinterpret_cast<const char*>(param), reinterpret_cast<const char*>(p1)});
    return 1;
  }
  if (code == 0x10000) ++g_copied;
  return 0;
}

// A host that takes no file, noting what the window tells it of its boxes (1 before, 0 after).
std::vector<std::uintptr_t> g_modal;
int refusing_host(DWORD code, std::uintptr_t param, std::intptr_t, void*) {
  if (code == kTwModal) g_modal.push_back(param);
  return 0;
}

// Whether the X input focus is in that top-level window, as the window manager gave it.
bool has_x_focus(wxWindow* top) {
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const Window wanted = GDK_WINDOW_XID(gtk_widget_get_window(top->GetHandle()));
  Window w = 0;
  int revert = 0;
  XGetInputFocus(d, &w, &revert);
  while (w != 0 && w != PointerRoot) {
    if (w == wanted) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) break;
    if (children != nullptr) XFree(children);
    if (w == root) break;
    w = parent;
  }
  return false;
}

// Runs `look` once, inside the loop of the first box that shows.
class WhileBoxShows : public wxTimer {
 public:
  explicit WhileBoxShows(std::function<void(wxGenericMessageDialog*)> look) : look_(std::move(look)) { Start(200); }
  void Notify() override {
    wxGenericMessageDialog* box = shown_box();
    if (busy_ || done_ || box == nullptr) return;
    busy_ = true;  // the look pumps events: this timer may fire inside it
    look_(box);
    done_ = true;
    Stop();
  }
  bool done() const { return done_; }

 private:
  std::function<void(wxGenericMessageDialog*)> look_;
  bool busy_ = false, done_ = false;
};

class TreasureDragGui : public TreasureWindowTest {
 protected:
  static void SetUpTestSuite() { start_toolkit("treasure_drag_gui_test"); }

  // F holds the items (with the rights given); T takes anything, N takes no items, P only type 8; O, when
  // asked for, holds `other_items` items "o0"... with the rights of F.
  void open_with(DWORD source_trusty, int other_items = 0) {
    make_gallery(4, source_trusty);
    for (auto [name, trusty, adopt] :
         {std::tuple{"T", kTrustUserFolder, 0xFFFFFFFFu},
          std::tuple{"N", kTrustUserFolder & ~kTrustAddItems, 0xFFFFFFFFu}, std::tuple{"P", kTrustUserFolder, 0x8u}})
      gallery_->AddFolder(new CKFolder(name, trusty, adopt, 0), 1);
    if (other_items > 0) {
      auto* other = new CKFolder("O", source_trusty, 0xFFFFFFFF, 0);
      gallery_->AddFolder(other, 1);
      for (int i = 0; i < other_items; ++i) other->AddItem(make_item("o" + std::to_string(i), 4, 40, 30), 1);
    }
    gallery::SaveGalleryAndNotify(gallery_, nullptr);
    g_files.clear();
    g_copied = 0;
    RegisterGlobalProc(recording_host);
    open_window(820, 520, 260);
  }
  void TearDown() override {
    RegisterGlobalProc(nullptr);
    TreasureWindowTest::TearDown();
  }
  std::size_t stored_items(const char* folder) { return stored_names(folder).size(); }
  // The names of the items of a folder (a path below the root) as the file holds them, in order.
  std::vector<std::string> stored_names(const std::string& folder) {
    CKGallery g;
    EXPECT_EQ(g.OpenFile(path("g.gal").c_str(), 1), 1);
    CKFolder* f = &g;
    for (const std::string& part : SplitFolderPath(folder))
      if (f != nullptr) f = f->GetFolderByName(part);
    std::vector<std::string> names;
    if (f != nullptr && f->GetItemArray() != nullptr)
      for (CKItem* item : *f->GetItemArray()) {
        item->TryLoadBB();
        names.push_back(item->GetItemName());
      }
    return names;
  }
  std::vector<std::string> shown_names() {
    std::vector<std::string> names;
    for (CKItem* item : *frame_->item_view()->grid().items()) {
      item->TryLoadBB();
      names.push_back(item->GetItemName());
    }
    return names;
  }
  // Whether the file's tree has the folder at `folder` (a path below the root).
  bool stored_folder(const std::string& folder) {
    CKGallery g;
    EXPECT_EQ(g.OpenFile(path("g.gal").c_str(), 1), 1);
    CKFolder* f = &g;
    for (const std::string& part : SplitFolderPath(folder))
      if (f != nullptr) f = f->GetFolderByName(part);
    return f != nullptr;
  }
};

}  // namespace

TEST_F(TreasureDragGui, ItemsLandOnAFolderThatTakesThemAndAreRefusedElsewhere) {
  open_with(kTrustUserFolder | 0x10000 | 0x800);
  ASSERT_EQ(frame_->item_view()->grid().item_count(), 4);

  // Copied onto T: the items join it, T becomes current with them selected, and the file has them.
  drag(cell_point(1), folder_point("T"));
  CKFolder* t = gallery_->GetFolderByName("T");
  ASSERT_EQ(t->GetItemArray()->size(), 1u);
  (*t->GetItemArray())[0]->TryLoadBB();
  EXPECT_EQ((*t->GetItemArray())[0]->GetItemName(), "item1");
  EXPECT_EQ(doc_->GetCurrentFolder(), t);
  EXPECT_EQ(display().selection, (std::vector<int>{0}));
  EXPECT_EQ(folder_->GetItemArray()->size(), 4u);
  EXPECT_EQ(stored_items("T"), 1u);
  EXPECT_EQ(t->GetAdopt(), 0xFFFFFFFFu);

  // N takes no items, P does not adopt their type: nothing lands, nothing leaves F.
  for (const char* refusing : {"N", "P"}) {
    select_folder("F");
    drag(cell_point(2), folder_point(refusing), true);
    EXPECT_TRUE(gallery_->GetFolderByName(refusing)->GetItemArray() == nullptr ||
                gallery_->GetFolderByName(refusing)->GetItemArray()->empty())
        << refusing;
    EXPECT_EQ(folder_->GetItemArray()->size(), 4u) << refusing;
    EXPECT_EQ(stored_items(refusing), 0u);
  }
}

TEST_F(TreasureDragGui, AMoveTakesTheItemsOutOnlyWhereTheSourceMayDeleteThem) {
  // F may not lose items: a drag with Shift copies.
  open_with((kTrustUserFolder & ~kTrustDeleteItems) | 0x10000);
  drag(cell_point(0), folder_point("T"), true);
  EXPECT_EQ(gallery_->GetFolderByName("T")->GetItemArray()->size(), 1u);
  EXPECT_EQ(folder_->GetItemArray()->size(), 4u);
  EXPECT_EQ(stored_items("F"), 4u);
  EXPECT_EQ(stored_items("T"), 1u);
}

TEST_F(TreasureDragGui, AMoveFromAFolderThatMayDeleteTakesTheItemsOut) {
  // Keeps host ids (0x10): the host hears of each item copied in.
  open_with(kTrustUserFolder | kTrustKeepHostIds | 0x10000);
  drag(cell_point(3), folder_point("T"), true);
  EXPECT_EQ(gallery_->GetFolderByName("T")->GetItemArray()->size(), 1u);
  ASSERT_EQ(folder_->GetItemArray()->size(), 3u);
  EXPECT_EQ(g_copied, 1);
  EXPECT_EQ(stored_items("F"), 3u);
  EXPECT_EQ(stored_items("T"), 1u);
}

TEST_F(TreasureDragGui, ItemsDraggedWithinTheGridTakeTheirNewPlaceInTheFile) {
  open_with(kTrustUserFolder | 0x10000);
  // Onto a cell behind it: after that cell.
  drag(cell_point(0), cell_point(2));
  const std::vector<std::string> behind{"item1", "item2", "item0", "item3"};
  EXPECT_EQ(shown_names(), behind);
  EXPECT_EQ(display().selection, std::vector<int>{2});
  EXPECT_EQ(stored_names("F"), behind);
  // Onto a cell in front of it: before that cell. Nothing is copied or taken out.
  drag(cell_point(3), cell_point(0));
  const std::vector<std::string> in_front{"item3", "item1", "item2", "item0"};
  EXPECT_EQ(shown_names(), in_front);
  EXPECT_EQ(display().selection, std::vector<int>{0});
  EXPECT_EQ(stored_names("F"), in_front);
  for (const char* other : {"T", "N", "P"}) EXPECT_EQ(stored_items(other), 0u) << other;
}

TEST_F(TreasureDragGui, FoldersDraggedInTheTreeAreCopiedMovedOrPlacedByTheDropMenu) {
  open_with(kTrustUserFolder | 0x10000);
  // A plain drag copies F into T; F stays.
  drag(folder_point("F"), folder_point("T"));
  EXPECT_TRUE(stored_folder("T\\F"));
  EXPECT_EQ(stored_names("T\\F").size(), 4u);
  EXPECT_EQ(stored_items("F"), 4u);
  // N takes no items: nothing lands there.
  drag(folder_point("F"), folder_point("N"), true);
  EXPECT_FALSE(stored_folder("N\\F"));
  // A right drag asks: the first entry, "Déplacer ici", moves F into N.
  drag(folder_point("F", gallery_->GetFolderByName("F")), folder_point("N"),
       DragOptions{.button = kx::testing::Button::kRight, .keys_after = {WXK_HOME, WXK_RETURN}});
  EXPECT_TRUE(stored_folder("N\\F"));
  EXPECT_EQ(stored_names("N\\F").size(), 4u);
  EXPECT_FALSE(stored_folder("F"));
  EXPECT_EQ(gallery_->GetFolderByName("F"), nullptr);
}

TEST_F(TreasureDragGui, FilesDraggedInFromAnotherProgramGoToTheHost) {
  open_with(kTrustUserFolder | 0x10000);
  const std::string a = path("sunset.jpg"), b = path("notes.txt");
  for (const std::string& f : {a, b}) std::ofstream(f) << "x";
  auto drag_files_to = [&](const wxPoint& at) {
    std::atomic<bool> done = false;
    kx::testing::RunResult result;
    std::thread source([&] {
      result = kx::testing::run({KX_FILE_DRAG_SOURCE, std::to_string(at.x), std::to_string(at.y), a, b});
      done = true;
    });
    pump_until([&] { return done.load(); }, 20000);
    source.join();
    pump(300);
    EXPECT_EQ(result.status, 0) << result.output;
  };
  // Onto folder T of the tree: offered for T, which becomes current.
  drag_files_to(folder_point("T"));
  ASSERT_EQ(g_files.size(), 2u);
  EXPECT_EQ(g_files[0].file, a);
  EXPECT_EQ(g_files[1].file, b);
  EXPECT_EQ(g_files[0].folder_path, GenerateFolderPath2(gallery_->GetFolderByName("T")));
  EXPECT_EQ(doc_->GetCurrentFolder(), gallery_->GetFolderByName("T"));

  // Onto the grid: offered for the folder it shows.
  g_files.clear();
  select_folder("F");
  const wxRect grid = frame_->item_view()->GetScreenRect();
  drag_files_to(grid.GetPosition() + wxPoint(grid.width / 2, grid.height - 40));
  ASSERT_EQ(g_files.size(), 2u);
  EXPECT_EQ(g_files[0].folder_path, GenerateFolderPath2(folder_));
}

// A file from another program that the host refuses, onto the grid and onto a folder: the drop is
// answered before the refusal shows, so that program's drag is over at once, and the box comes up with
// the focus (Return answers it), the window disabled and the host told around it.
TEST_F(TreasureDragGui, ARefusalOfAnotherProgramsFileComesAfterTheDropWithTheFocus) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  open_with(kTrustUserFolder | 0x10000);
  RegisterGlobalProc(refusing_host);
  const std::string file = path("notes.txt");
  std::ofstream(file) << "x";
  for (const bool onto_tree : {false, true}) {
    SCOPED_TRACE(onto_tree ? "onto the tree" : "onto the grid");
    select_folder("F");
    g_modal.clear();
    const wxRect grid = frame_->item_view()->GetScreenRect();
    const wxPoint at = onto_tree ? folder_point("T") : grid.GetPosition() + wxPoint(grid.width / 2, grid.height - 40);
    std::atomic<bool> source_done = false;
    std::thread source([&] {
      kx::testing::run({KX_FILE_DRAG_SOURCE, std::to_string(at.x), std::to_string(at.y), file});
      source_done = true;
    });
    bool drag_over = false, focused = false, window_disabled = false, answered_by_return = false;
    std::vector<std::uintptr_t> modal_at_box;
    std::string said;
    WhileBoxShows look([&](wxGenericMessageDialog* box) {
      said = box->GetMessage().utf8_string();
      drag_over = pump_until([&] { return source_done.load(); }, 10000);
      pump(500);
      if (kx::testing::have_program("import"))
        kx::testing::run({"import", "-window", "root",
                          kx::testing::output_path(onto_tree ? "refusal_tree.png" : "refusal_grid.png").string()});
      focused = has_x_focus(box);
      window_disabled = !frame_->IsEnabled();
      modal_at_box = g_modal;
      wxUIActionSimulator().Char(WXK_RETURN);
      answered_by_return = pump_until([] { return shown_box() == nullptr; }, 3000);
      if (!answered_by_return) answer_box();
    });
    EXPECT_TRUE(pump_until([&] { return look.done() && source_done.load(); }, 30000));
    source.join();
    pump(300);
    EXPECT_EQ(said, "Impossible d'accepter " + file + ".");
    EXPECT_TRUE(drag_over) << "the other program was kept in its drag while the box showed";
    EXPECT_TRUE(focused) << "the box does not have the focus";
    EXPECT_TRUE(answered_by_return);
    EXPECT_TRUE(window_disabled);
    EXPECT_EQ(modal_at_box, std::vector<std::uintptr_t>{1});
    EXPECT_EQ(g_modal, (std::vector<std::uintptr_t>{1, 0}));
    EXPECT_TRUE(frame_->IsEnabled());
    EXPECT_EQ(stored_items(onto_tree ? "T" : "F"), onto_tree ? 0u : 4u);
  }
}

// The gallery's file was made read-only meanwhile: the items dropped on a folder cannot be saved, and the
// window says so with the reason (instead of the failure reaching the toolkit's loop); the file keeps
// what it held.
TEST_F(TreasureDragGui, ADropThatCannotBeSavedIsReportedWithTheReason) {
  open_with(kTrustUserFolder | 0x10000);
  const std::string file = path("g.gal");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  std::string said;
  {
    BoxAnswerer answer(said, kx::testing::output_path("refused_drop.png").string());
    drag(cell_point(1), folder_point("T"));
    EXPECT_TRUE(pump_until([&] { return answer.answered(); }, 5000));
    pump(300);
  }
  EXPECT_EQ(said, std::string(text::kCannotSave) + "\ncannot write gallery file " + file + ": the file is read-only");
  EXPECT_TRUE(frame_->IsEnabled());
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(stored_items("T"), 0u);
  EXPECT_EQ(stored_items("F"), 4u);
}

// With Shift held before the button (a move), a range ran from an anchor that an earlier click had left
// in another folder: dragging one item moved eight. A range starts from an anchor in the folder shown, and
// the drag takes what the user sees selected.
TEST_F(TreasureDragGui, ADragWithShiftPressedFirstMovesWhatTheUserSeesSelected) {
  open_with(kTrustUserFolder | 0x10000, 9);
  // The anchor left in F: a click on its first item.
  click(cell_point(0));
  select_folder("O");
  // One item moved with Shift: only it.
  drag(cell_point(7), folder_point("T"), true);
  EXPECT_EQ(stored_names("T"), std::vector<std::string>{"o7"});
  EXPECT_EQ(stored_names("O").size(), 8u);
  // A range from a click in this folder to the item Shift pressed on: the range is on the screen while the
  // pointer is on its way, and the drag moves it.
  select_folder("O");
  click(cell_point(1));
  std::vector<int> shown_selected;
  drag(cell_point(3), folder_point("T"), true, [&] {
    const GridLayout& g = frame_->item_view()->grid().layout();
    for (int i = 0; i < 6; ++i) {
      const Rect strip = g.name_strip(g.cell_rects.at(static_cast<std::size_t>(i)), display());
      const wxImage shown = kx::testing::screen_image(
          wxRect(frame_->item_view()->ClientToScreen(wxPoint(strip.left + 3, strip.top + 3)), wxSize(4, 4)));
      // The strip of a selected item is filled blue.
      if (shown.GetBlue(0, 0) > 200 && shown.GetRed(0, 0) < 60) shown_selected.push_back(i);
    }
  });
  EXPECT_EQ(shown_selected, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(stored_names("T"), (std::vector<std::string>{"o7", "o1", "o2", "o3"}));
  EXPECT_EQ(stored_names("O"), (std::vector<std::string>{"o0", "o4", "o5", "o6", "o8"}));
}
