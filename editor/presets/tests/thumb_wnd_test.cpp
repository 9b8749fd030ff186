/*
 * Drives the thumbnail panel with sizes, scroll requests, pointer positions and commands, then
 * checks what it asked of its host and its painter. FakeHost records the requests, Cells collects
 * the drawn cells, and log counts the renders behind them. The expected numbers rest on cells 74
 * pixels wide, or 148 in folder 1: the columns are the whole cells that fit the width, and item
 * indices run row by row. Tests that depend on geometry therefore call OnSize before they scroll,
 * click or paint.
 */
#include <gtest/gtest.h>

#include "editor/document/title_forge_doc.h"
#include "editor/presets/thumb_wnd.h"
#include "editor/presets/tests/presets_fixture.h"

using namespace presettest;
using namespace editor::presets;

namespace {

class FakeHost : public ThumbWndHost {
 public:
  void Repaint(bool) override { ++repaints; }
  void SetVerticalScrollBar(std::int32_t max, std::int32_t page, std::int32_t pos) override {
    scrollMax = max;
    scrollPage = page;
    scrollPos = pos;
  }
  // Changes the position only; the range and page of the last SetVerticalScrollBar call stay.
  void SetVerticalScrollPos(std::int32_t pos) override { scrollPos = pos; }
  void TakeFocus() override { ++focusRequests; }
  void StartDrag(std::int32_t, std::int32_t) override { ++drags; }
  void SendCommandToOwner(int command) override { commands.push_back(command); }
  void ShowContextMenu(int subMenu, std::int32_t, std::int32_t) override { menus.push_back(subMenu); }
  void SetPreviewPanel(bool on) override { previews.push_back(on); }
  int repaints = 0, focusRequests = 0, drags = 0;
  std::int32_t scrollMax = 0, scrollPage = 0, scrollPos = 0;
  std::vector<int> commands, menus;
  std::vector<bool> previews;
};

class Cells : public CellPainter {
 public:
  void DrawCell(const CellDrawing& c) override { cells.push_back(c); }
  // Grows with each paint and is not cleared in between, so its size is meaningful only after the
  // first one.
  std::vector<CellDrawing> cells;
};

class ThumbWndTest : public PresetTest {
 protected:
  void SetUp() override {
    // The base class goes first because it sets dir, which the panel is built on.
    PresetTest::SetUp();
    panel = std::make_unique<CThumbWnd>(host, dir);
    panel->SetRendererFactory(&factory);
  }
  void TearDown() override {
    // The panel goes before the base class detaches the message recorder, and while the host it
    // refers to still exists.
    panel.reset();
    PresetTest::TearDown();
  }
  void add(int n) {
    for (int i = 0; i < n; ++i) panel->AddCurrent(doc);
  }
  FakeHost host;
  Cells cells;
  FakeLog log;
  FakeRendererFactory factory{log};
  editor::CTitleForgeDoc doc;
  std::unique_ptr<CThumbWnd> panel;
};

}  // namespace

TEST_F(ThumbWndTest, FirstLayoutFromTheProfileSize) {
  EXPECT_EQ(panel->CurrentFolder(), 0);
  EXPECT_EQ(panel->Columns(), 8);
  EXPECT_EQ(panel->Rows(), 1);
  EXPECT_EQ(panel->CellWidth(), 74);
}

TEST_F(ThumbWndTest, ScrollRangeOfOneRowAndScrolling) {
  panel->OnSize(592, 80);
  add(5);
  // The maximum is the last position, inclusive: content 76 pixels high ends at 75. It fits the 80
  // pixel view, so there is nothing to scroll.
  EXPECT_EQ(host.scrollMax, 74 + 2 - 1);  // one row plus 2 pixels
  EXPECT_EQ(panel->MaxScroll(), 0);
  const int repaints = host.repaints;
  panel->OnVScroll(ScrollRequest::PageDown);
  EXPECT_EQ(panel->Current().ScrollPos(), 0);
  // A request that leaves the position unchanged must not cause a repaint.
  EXPECT_EQ(host.repaints, repaints);

  add(20);  // 25 items: 4 rows of 8
  // 296 + 2 - 80 = 218 pixels of content lie outside the view.
  EXPECT_EQ(panel->MaxScroll(), 4 * 74 + 2 - 80);
  // Starts from 0, wherever adding the items left the position.
  panel->OnVScroll(ScrollRequest::Top);
  panel->OnVScroll(ScrollRequest::LineDown);
  // A line is a quarter of a cell in whole pixels: 18. The page below then adds 74 and reaches 92.
  EXPECT_EQ(panel->Current().ScrollPos(), 74 / 4);
  panel->OnVScroll(ScrollRequest::PageDown);  // one row when only one fits
  EXPECT_EQ(panel->Current().ScrollPos(), 74 / 4 + 74);
  panel->OnVScroll(ScrollRequest::Bottom);
  EXPECT_EQ(panel->Current().ScrollPos(), panel->MaxScroll());
  EXPECT_EQ(host.scrollPos, panel->MaxScroll());
  // A position past the end is cut to 218, which makes row 218 / 74 = 2 the first visible one.
  panel->OnVScroll(ScrollRequest::ThumbTrack, 100000);
  EXPECT_EQ(panel->Current().ScrollPos(), panel->MaxScroll());
  EXPECT_EQ(panel->FirstVisibleRow(), panel->MaxScroll() / 74);
}

TEST_F(ThumbWndTest, PointerSelectionDragAndMenus) {
  panel->OnSize(600, 160);  // 8 columns, 8 pixels right of the last full one
  add(10);
  // Eight columns end at 592, so x = 595 hits no cell.
  panel->OnLButtonDown(595, 10, cells);  // right of the last full column
  EXPECT_EQ(host.drags, 0);
  // Index 1 * 8 + 3 = 11, while ten items end at 9.
  panel->OnLButtonDown(3 * 74 + 5, 74 + 5, cells);  // row 1, column 3: below the last item
  EXPECT_EQ(host.drags, 0);
  EXPECT_EQ(panel->Current().Selected(), 9);    // the added item stays selected
  panel->OnLButtonDown(74 + 5, 74 + 5, cells);  // item 9
  panel->OnLButtonDown(2 * 74 + 5, 5, cells);   // item 2
  EXPECT_EQ(panel->Current().Selected(), 2);
  EXPECT_EQ(host.drags, 2);
  panel->OnLButtonDblClk(5, 5, cells);
  EXPECT_EQ(panel->Current().Selected(), 0);
  EXPECT_EQ(host.commands, std::vector<int>{kCmdApplyPreset});
  panel->OnRButtonUp(5, 5, true, cells);
  panel->OnRButtonUp(5, 5, false, cells);
  panel->OnRButtonUp(595, 5, false, cells);
  // Three clicks but two menus: the flag chooses between 1 and 0, and the click right of the
  // columns opens none.
  EXPECT_EQ(host.menus, (std::vector<int>{1, 0}));
  EXPECT_GT(host.focusRequests, 0);
}

TEST_F(ThumbWndTest, FolderChoiceRecomputesCellsAndPreviews) {
  panel->OnSize(600, 160);
  Cells focus;
  // Focus in folder 0 sends no preview request; the first one comes with the change to folder 1.
  panel->OnSetFocus(focus);
  panel->SelectFolder(1);
  EXPECT_EQ(panel->CellWidth(), 148);
  EXPECT_EQ(panel->Columns(), 4);
  EXPECT_EQ(host.previews, std::vector<bool>{true});
  panel->SelectFolder(2);
  EXPECT_EQ(panel->Columns(), 8);
  EXPECT_EQ(host.previews, (std::vector<bool>{true, false}));
  // Neither 7 nor -1 names a folder. Both calls leave folder 2 current and send no preview
  // request.
  panel->SelectFolder(7);
  panel->SelectFolder(-1);
  EXPECT_EQ(panel->CurrentFolder(), 2);
  panel->SelectFolder(1);
  // Losing the focus in folder 1 switches the preview off, just as leaving the folder does.
  panel->OnKillFocus(focus);
  EXPECT_EQ(host.previews, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ThumbWndTest, DeleteAsksFirstAndInsertTakesTheSelectedPlace) {
  // Receives the message boxes in place of the fixture's recorder and answers No until told
  // otherwise.
  RecordingBoxes answers(engine::kIdNo);
  panel->SelectFolder(2);
  panel->DeleteThumb();  // empty: asks nothing
  EXPECT_TRUE(answers.texts.empty());
  doc.current->extrusion = 1;
  panel->AddCurrent(doc);
  doc.current->extrusion = 2;
  panel->AddCurrent(doc);
  panel->Current().SetSelected(0);
  doc.current->extrusion = 3;
  // The new item takes place 0 and pushes the others back, giving the order 3, 1, 2.
  panel->InsertCurrent(doc);
  ASSERT_EQ(panel->Current().Count(), 3);
  EXPECT_EQ(static_cast<const StyleItem*>(panel->Current().Item(0))->shape.extrusion, 3.0);
  panel->DeleteThumb();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0],
            "This operation will permanently remove the thumbnail from the PresetShelf. Are you "
            "sure you want to proceed?");
  EXPECT_EQ(answers.styles[0], engine::kMbYesNo | engine::kMbIconExclamation | engine::kMbDefButton2);
  EXPECT_EQ(panel->Current().Count(), 3);  // No keeps the item
  answers.answer = engine::kIdYes;
  panel->DeleteThumb();
  EXPECT_EQ(panel->Current().Count(), 2);
  // Returns the sink to the fixture's recorder before answers goes out of scope.
  engine::SetMessageBoxSink(&boxes);
}

TEST_F(ThumbWndTest, PaintRendersVisibleThumbnailsOnce) {
  panel->SelectFolder(2);
  // Gives the folder its sample, without which no thumbnail is rendered.
  panel->ApplyTitleToFolder(rich_record());
  panel->OnSize(592, 74);  // one visible row
  add(3);
  panel->OnPaint(cells);
  // The painter gets a cell for each of the 8 columns, not just for the 3 items; cells without an
  // item carry -1.
  ASSERT_EQ(cells.cells.size(), 8u);
  EXPECT_TRUE(cells.cells[0].thumbnail);
  // Column 1 starts at 74 and the picture sits 6 pixels inside it.
  EXPECT_EQ(cells.cells[1].thumbX, 74 + 6);
  EXPECT_EQ(cells.cells[5].item, -1);
  EXPECT_EQ(log.renders, 3);
  panel->OnPaint(cells);
  EXPECT_EQ(log.renders, 3);
  // A display change discards the pictures, so the next paint renders the three items again: 3 + 3
  // = 6.
  panel->DisplayModeChanged();
  panel->OnPaint(cells);
  EXPECT_EQ(log.renders, 6);
  EXPECT_EQ(panel->GallerySample(), nullptr);
}
