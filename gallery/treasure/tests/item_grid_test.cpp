/*
 * Drives an ItemGrid over a small gallery, with a fake window and a fake user interface whose
 * fields the tests set and read. Mouse presses are aimed at cell rectangles, so a test lays the
 * items out before it presses; others put indices straight into the selection and call a command.
 * Results are read back from the folder's item array, the selection and the fakes, and for moves
 * and deletions also from the gallery file opened a second time.
 */
#include <gtest/gtest.h>

#include "gallery/store/host_callbacks.h"
#include "gallery/treasure/stored_text.h"
#include "gallery/treasure/tests/treasure_fixture.h"
#include "gallery/treasure/treasure_strings.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

// GoogleTest builds a new fixture object for each test, so the fakes start afresh while the file's
// globals keep their values from one test to the next.
class ItemGridTest : public TreasureTest {
 protected:
  // Centre of item i's cell after a layout.
  static void centre(ItemGrid& g, int i, int& x, int& y) {
    // The rectangles come from the last layout, so LayoutItems must have run and i must be within
    // it.
    const Rect& r = g.layout().cell_rects[static_cast<std::size_t>(i)];
    x = (r.left + r.right) / 2;
    // Near the top rather than halfway down: a press low in the cell can land on the name and open
    // its edit.
    y = r.top + 5;
  }
  void press(ItemGrid& g, int i, KeyState k = {}) {
    int x, y;
    centre(g, i, x, y);
    g.PressItem(x, y, k);
  }
  // Read in array order, so one comparison shows both renames and moves.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (CKItem* it : *folder_->GetItemArray()) out.push_back(it->GetItemName());
    return out;
  }
  FakeGridWindow window_;
  FakeUi ui_;
};

// Globals, because the registered callback is a plain function and record_proc ignores its last
// argument.
std::vector<int> g_deleted_ids;
DWORD g_last_code = 0;
int record_proc(DWORD code, std::uintptr_t param, std::intptr_t p1, void*) {
  g_last_code = code;
  // For this code param carries the address of an int array and p1 its length. The ids are copied
  // so that the test can compare them after the call has returned.
  if (code == 0x20000) g_deleted_ids.assign(reinterpret_cast<int*>(param), reinterpret_cast<int*>(param) + p1);
  return 0;
}

}  // namespace

TEST_F(ItemGridTest, SelectionRulesWithAndWithoutMultipleSelection) {
  make_gallery(12);
  window_.w = 400;
  ItemGrid grid(*doc_, window_, ui_);
  grid.LayoutItems();
  press(grid, 5, {.shift = true});  // no anchor: the clicked cell alone
  EXPECT_EQ(grid.selection(), (std::vector<int>{5}));
  // A plain press sets the anchor at 3, and the Shift press on 7 then takes the whole range
  // between them.
  press(grid, 3);
  press(grid, 7, {.shift = true});
  EXPECT_EQ(grid.selection(), (std::vector<int>{3, 4, 5, 6, 7}));
  // Control toggles one cell: 5 leaves the selection, and below 1 joins it in ascending place, not
  // at the end.
  press(grid, 5, {.control = true});
  EXPECT_EQ(grid.selection(), (std::vector<int>{3, 4, 6, 7}));
  press(grid, 1, {.control = true});
  EXPECT_EQ(grid.selection(), (std::vector<int>{1, 3, 4, 6, 7}));
  grid.PressItem(399, 99, {});  // no cell: nothing selected
  EXPECT_TRUE(grid.selection().empty());

  // Clearing this one bit of the trust flags makes a Shift press act as a plain one: only 7 stays
  // selected.
  folder_->SetTrusty(kTrustUserFolder & ~0x10000u);  // without multiple selection
  press(grid, 3);
  press(grid, 7, {.shift = true});
  EXPECT_EQ(grid.selection(), (std::vector<int>{7}));
}

TEST_F(ItemGridTest, NameEditOpensOnASelectedItemsNameAndCommitsCutTo255Characters) {
  display().set_flags_from(false, true);
  make_gallery(4);
  ItemGrid grid(*doc_, window_, ui_);
  grid.LayoutItems();
  const Rect cell = grid.layout().cell_rects[1];
  // Six pixels above the cell's bottom edge, which is inside the name.
  const int nx = cell.left + 10, ny = cell.bottom - 6;
  grid.PressItem(nx, ny, {});
  EXPECT_FALSE(window_.edit_visible);  // first press only selects
  grid.PressItem(nx, ny, {});
  ASSERT_TRUE(window_.edit_visible);
  EXPECT_EQ(window_.edit_text, "item1");
  // 255 characters of the code page, the last one of two bytes here: whole.
  const std::string name = std::string(254, 'n') + "\xC3\xA9";
  // 254 letters and one accented letter make 255 characters but 256 bytes in UTF-8, so a cut
  // counted in bytes would split the last one. Only "xyz" may go.
  window_.edit_text = name + "xyz";
  grid.CommitNameEdit();
  EXPECT_EQ((*folder_->GetItemArray())[1]->GetItemName(), name);
  EXPECT_FALSE(window_.edit_visible);
  // A character the code page cannot hold: said, and the name stays.
  grid.PressItem(nx, ny, {});
  // One press was enough this time, since item 1 stayed selected after the commit.
  ASSERT_TRUE(window_.edit_visible);
  window_.edit_text = "Zo\xC3\xAB \xE6\x9D\xB1";
  grid.CommitNameEdit();
  EXPECT_EQ((*folder_->GetItemArray())[1]->GetItemName(), name);
  // The message names only the character that does not fit; the accented letter before it is
  // accepted.
  EXPECT_EQ(ui_.boxes, std::vector<std::string>{UnstorableCharacterMessage("\xE6\x9D\xB1")});
  EXPECT_EQ(ui_.disabled, 0);
  EXPECT_FALSE(window_.edit_visible);

  folder_->SetTrusty(kTrustUserFolder & ~0x800u);  // no rename in place
  grid.PressItem(nx, ny, {});
  EXPECT_FALSE(window_.edit_visible);
}

// A press anywhere commits an open name edit to the item it was opened on, before the selection moves.
TEST_F(ItemGridTest, ANameEditCommitsToItsItemWhateverIsPressedNext) {
  display().set_flags_from(false, true);
  make_gallery(4);
  ItemGrid grid(*doc_, window_, ui_);
  grid.LayoutItems();
  // Two presses: the one near the top selects item i and commits any edit still open, the one on
  // the name then opens the edit.
  auto open_edit = [&](int i) {
    const Rect cell = grid.layout().cell_rects[static_cast<std::size_t>(i)];
    grid.PressItem(cell.left + 10, cell.top + 5, {});
    grid.PressItem(cell.left + 10, cell.bottom - 6, {});
    ASSERT_TRUE(window_.edit_visible);
  };
  open_edit(0);
  window_.edit_text = "Sunrise";
  // The press moves the selection to item 1, yet the text must go to item 0, where the edit was
  // opened.
  press(grid, 1);
  open_edit(2);  // nothing typed, then another item
  press(grid, 3);
  EXPECT_EQ(names(), (std::vector<std::string>{"Sunrise", "item1", "item2", "item3"}));
  // The item the edit was opened on went away meanwhile: nothing is renamed.
  open_edit(3);
  window_.edit_text = "gone";
  // Taking the pointer out of the array does not destroy the item, so the test keeps it, checks
  // that its name is unchanged and deletes it at the end.
  CKItem* last = folder_->GetItemArray()->back();
  folder_->GetItemArray()->pop_back();
  press(grid, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"Sunrise", "item1", "item2"}));
  EXPECT_EQ(last->GetItemName(), "item3");
  delete last;
}

TEST_F(ItemGridTest, MoveSelectionInFrontOfOrBehindTheTarget) {
  // Items 2 and 5 are moved each time. Target 7 lies after both and they land behind it; target 0
  // lies before both and they land in front. Target 5 is itself selected: the two gather between
  // item3 and item4, at positions 3 and 4.
  struct Case {
    int target;
    std::vector<std::string> order;
    std::vector<int> selection;
  } cases[] = {
      {7, {"item0", "item1", "item3", "item4", "item6", "item7", "item2", "item5"}, {6, 7}},
      {0, {"item2", "item5", "item0", "item1", "item3", "item4", "item6", "item7"}, {0, 1}},
      {5, {"item0", "item1", "item3", "item2", "item5", "item4", "item6", "item7"}, {3, 4}},
  };
  make_gallery(8);
  ItemGrid grid(*doc_, window_, ui_);
  for (const Case& c : cases) {
    // Copies the pointers, not the items, so that each case can start from the original order
    // after the move has rearranged the array.
    std::vector<CKItem*> original = *folder_->GetItemArray();
    grid.selection() = {2, 5};
    EXPECT_EQ(grid.MoveSelectionTo(c.target), 1);
    EXPECT_EQ(names(), c.order) << c.target;
    EXPECT_EQ(grid.selection(), c.selection);
    *folder_->GetItemArray() = original;
  }
  // With everything selected there is nothing to move past: the call still returns 1 and the order
  // stays.
  grid.selection() = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(grid.MoveSelectionTo(3), 1);
  EXPECT_EQ(names()[0], "item0");
  // An empty selection is the case that returns 0.
  grid.selection().clear();
  EXPECT_EQ(grid.MoveSelectionTo(3), 0);
}

TEST_F(ItemGridTest, AMoveIsSavedAndAFailedSaveIsSaid) {
  make_gallery(3);
  ItemGrid grid(*doc_, window_, ui_);
  grid.selection() = {0};
  ASSERT_EQ(grid.MoveSelectionTo(2), 1);
  // A second gallery object reads the file itself, so the order checked is the saved one and not
  // the one in the document's memory.
  CKGallery stored;
  ASSERT_EQ(stored.OpenFile(path("g.gal").c_str(), 1), 1);
  std::vector<std::string> order;
  for (CKItem* item : *stored.GetFolderByName("F")->GetItemArray()) {
    item->TryLoadBB();
    order.push_back(item->GetItemName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"item1", "item2", "item0"}));
  EXPECT_TRUE(ui_.boxes.empty());
  // A file that cannot be written: the new order stays in memory and the user is told.
  std::filesystem::permissions(path("g.gal"), std::filesystem::perms::owner_read);
  // After the first move item0 sits at index 2; moving it to 0 restores the starting order.
  grid.selection() = {2};
  EXPECT_EQ(grid.MoveSelectionTo(0), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"item0", "item1", "item2"}));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0], std::string(text::kCannotSave) + "\ncannot write gallery file " + path("g.gal") +
                              ": the file is read-only");
  std::filesystem::permissions(path("g.gal"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ItemGridTest, DeleteAsksThenRemovesTheItemsAndReportsTheirIds) {
  make_gallery(5, kTrustUserFolder | kTrustKeepHostIds);
  // Ids differ from indices, so the report for selection 1 and 3 must read 101 and 103.
  for (int i = 0; i < 5; ++i) (*folder_->GetItemArray())[static_cast<std::size_t>(i)]->GetItemId() = 100 + i;
  RegisterGlobalProc(record_proc);
  ItemGrid grid(*doc_, window_, ui_);
  grid.selection() = {1, 3};
  // The first round answers Cancel and must leave all five items.
  ui_.answer = BoxAnswer::Cancel;
  grid.DeleteCommand();
  EXPECT_EQ(folder_->GetItemArray()->size(), 5u);
  ui_.answer = BoxAnswer::Ok;
  grid.DeleteCommand();
  EXPECT_EQ(ui_.boxes.back(), text::kDeleteItems);
  EXPECT_EQ(ui_.disabled, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"item0", "item2", "item4"}));
  EXPECT_EQ(g_deleted_ids, (std::vector<int>{101, 103}));
  EXPECT_TRUE(grid.selection().empty());
  // Nothing selected: the question comes, nothing is deleted.
  grid.DeleteCommand();
  EXPECT_EQ(folder_->GetItemArray()->size(), 3u);
  // The registration outlives this test's grid, so it is taken back here.
  RegisterGlobalProc(nullptr);

  // The deletion reached the file.
  CKGallery reread;
  ASSERT_EQ(reread.OpenFile(path("g.gal").c_str(), 0), 1);
  EXPECT_EQ(reread.GetFolderByName("F")->GetItemArray()->size(), 3u);
}

TEST_F(ItemGridTest, FindSearchesFromTheSelectedItemInItsDirection) {
  make_gallery(10);
  (*folder_->GetItemArray())[6]->TryLoadBB();
  (*folder_->GetItemArray())[6]->GetAnnotation() = "Sunset at sea";
  ItemGrid grid(*doc_, window_, ui_);
  grid.LayoutItems();
  grid.selection() = {3};
  EXPECT_EQ(grid.FindNext("SUNSET", true), 1);
  EXPECT_EQ(grid.selection(), (std::vector<int>{6}));
  EXPECT_TRUE(ui_.boxes.empty());
  // Returns 1 here too, so the return value does not tell a match from a miss; the box and the
  // unchanged selection do.
  EXPECT_EQ(grid.FindNext("sunset", true), 1);  // nothing after 6
  EXPECT_EQ(ui_.boxes.back(), text::kFindLast);
  EXPECT_FALSE(ui_.find_enabled_at_box.back());  // the dialog waits for the box
  EXPECT_TRUE(ui_.find_enabled);
  EXPECT_EQ(grid.selection(), (std::vector<int>{6}));
  // Without a single selected item there is no starting point: going up finds nothing, and going
  // down starts at item 0 and reaches 6.
  grid.selection() = {2, 4};  // two selected: from item 0 down, nothing going up
  EXPECT_EQ(grid.FindNext("sunset", false), 1);
  EXPECT_EQ(ui_.boxes.back(), text::kFindFirst);
  EXPECT_EQ(grid.FindNext("sunset", true), 1);
  EXPECT_EQ(grid.selection(), (std::vector<int>{6}));
}

TEST_F(ItemGridTest, SortNeedsTheHostAndRemembersTheOrder) {
  make_gallery(4);
  for (CKItem* item : *folder_->GetItemArray()) item->TryLoadBB();
  (*folder_->GetItemArray())[0]->GetItemName() = "d";
  (*folder_->GetItemArray())[1]->GetItemName() = "b";
  (*folder_->GetItemArray())[2]->GetItemName() = "c";
  (*folder_->GetItemArray())[3]->GetItemName() = "a";
  ItemGrid grid(*doc_, window_, ui_);
  EXPECT_EQ(default_sort_order(), (std::vector<int>{0, 1, 2}));
  // No host procedure is registered yet, so neither the items nor the remembered order change.
  grid.Sort({0});
  EXPECT_EQ(names()[0], "d");
  EXPECT_TRUE(sort_order().empty());
  RegisterGlobalProc(record_proc);
  // record_proc returns 0 to the sort notice, and the library's own ordering by name still takes
  // place.
  grid.Sort({0, 1});
  RegisterGlobalProc(nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(sort_order(), (std::vector<int>{0, 1}));
  EXPECT_EQ(g_last_code, 0x800u);
}

TEST_F(ItemGridTest, AnimationDrawsFilmFramesOnTheTimer) {
  make_gallery(4);
  ItemGrid grid(*doc_, window_, ui_);
  grid.LayoutItems();
  grid.UpdateAnimationTimer(true);
  EXPECT_EQ(window_.timer, kAnimationTimerId);
  RecordingSurface dc;
  // Each tick draws one frame for each of the two films, so 15 ticks give 30 stretched pictures,
  // and the counter is back at 0.
  for (int i = 0; i < 15; ++i) grid.OnTimer(dc);
  EXPECT_EQ(display().frame_counter, 0);  // 15 steps of 150 ms: one cycle
  EXPECT_EQ(dc.stretched.size(), 30u);    // items 1 and 3 have films
  grid.ToggleAnimateAll();
  EXPECT_EQ(window_.timer, 0);
  grid.ToggleAnimateSelected();  // nothing selected: stays off
  EXPECT_EQ(window_.timer, 0);
  grid.selection() = {2};
  grid.ToggleAnimateSelected();
  EXPECT_EQ(display().animated_item, 2);
  EXPECT_EQ(window_.timer, kAnimationTimerId);
}

TEST_F(ItemGridTest, PaintDrawsEveryVisibleCell) {
  display().set_flags_from(true, true);
  make_gallery(3);
  ItemGrid grid(*doc_, window_, ui_);
  grid.OnUpdate(2048, 0);
  grid.selection() = {1};
  RecordingSurface dc;
  grid.Paint(dc, {0, 0, 200, 100});
  EXPECT_EQ(dc.stretched.size(), 3u);
  int texts = 0;
  // rfind with position 0 matches only at the start of the string, and the comparison adds 1 or 0.
  for (auto& c : dc.calls) texts += c.rfind("text ", 0) == 0;
  EXPECT_EQ(texts, 3);
}
