/*
 * Checks the arithmetic behind the preset bar: settings read from a profile and held to their
 * bounds, tree entries mapped to folders, rectangles of the child windows, splitter limits and the
 * size of a floating bar. The functions work on plain numbers and rectangles, so no window is
 * needed, and the profile tests alone touch files. The resize test passes one settings object
 * through several calls, so a size stored by one call is seen by the next.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "editor/presets/preset_bar_layout.h"
#include "editor/presets/tests/presets_fixture.h"

using namespace presettest;
using namespace editor::presets;

namespace {

class PresetBarTest : public PresetTest {};

std::tuple<int, int, int, int> edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

TEST_F(PresetBarTest, ProfileSizesWithTheirDefaults) {
  const auto profile = dir / "titleforge.INI";
  PresetBarSettings s = LoadPresetBarSettings(profile);
  EXPECT_EQ(s.presetCX, 64);
  EXPECT_EQ(s.presetCY, 84);
  EXPECT_EQ(s.folderCX, 100);
  EXPECT_TRUE(s.attribHide);
  std::ofstream(profile) << "[PresetBar]\nAttribHide=5\nFolderCX=150\n[PresetShelf]\nColumns=300\n";
  s = LoadPresetBarSettings(profile);
  EXPECT_TRUE(s.attribHide);  // any value above 0
  EXPECT_EQ(s.folderCX, 150);
  SavePresetBarSettings(profile, s);
  const auto text = read_file(profile);
  EXPECT_NE(std::string(text.begin(), text.end()).find("AttribHide=1"), std::string::npos);
  // The shelf is read after the bar was saved, so this also shows that saving leaves the other
  // section of the profile in place. Its height is not in the file and falls back to 74.
  const PresetShelfSize shelf = LoadPresetShelfSize(profile);
  EXPECT_EQ(shelf.width, 300);
  EXPECT_EQ(shelf.height, 74);
}

// Sizes from the profile are outside input: each is held to what the bar and the toolkit can show.
TEST_F(PresetBarTest, ProfileSizesAreBounded) {
  const auto profile = dir / "titleforge.INI";
  struct Case {
    const char* text;
    std::int32_t cx, cy, folder;
  };
  const Case cases[] = {
      {"PresetCX=-5\nPresetCY=0\nFolderCX=-40\n", kMinBarWidth, kMinBarHeight, 0},
      {"PresetCX=90000\nPresetCY=2147483647\nFolderCX=70000\n", kMaxBarSide, kMaxBarSide, kMaxBarSide},
      {"PresetCX=300\nPresetCY=140\nFolderCX=20\n", 300, 140, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Opening the stream empties the file, so no key of the previous case survives, and the
    // temporary stream is closed before the profile is loaded.
    std::ofstream(profile) << "[PresetBar]\n" << c.text;
    const PresetBarSettings s = LoadPresetBarSettings(profile);
    EXPECT_EQ(s.presetCX, c.cx);
    EXPECT_EQ(s.presetCY, c.cy);
    EXPECT_EQ(s.folderCX, c.folder);
  }
}

// A docked bar grows into the documents only as far as its height splitter may drag it.
TEST(PresetBarRoom, TheDocumentsKeepTheSplittersGap) {
  // The splitter dragged to its limit makes the bar exactly as tall as it may grow.
  const RECT area{0, 100, 800, 400};  // 300 pixels of documents
  const RECT bar{0, 400, 800, 560};
  // Both dockings put a bar 160 high beside 300 pixels of documents. A top bar grows as its
  // splitter moves down, so its largest height lies at the maximum, and a bottom bar grows upwards
  // to the minimum.
  for (bool top : {false, true}) {
    const RECT docs = top ? RECT{0, 160, 800, 460} : area;
    const RECT above = top ? RECT{0, 0, 800, 160} : bar;
    const DragLimits limits = HeightSplitterLimits(top, above, docs);
    EXPECT_EQ(BarHeightAt(top, top ? limits.maximum : limits.minimum, above), LargestDockedBarHeight(160, docs)) << top;
  }
  EXPECT_FALSE(DocumentsSqueezed(area));
  const RECT squeezed{0, 100, 800, 90};  // the documents' tabs alone do not fit
  EXPECT_TRUE(DocumentsSqueezed(squeezed));
  // The height here is 90 - 100 = -10 against 300 in the roomy area, so the bar may grow 310 less.
  // A negative height must count in full and not be cut to 0.
  EXPECT_EQ(LargestDockedBarHeight(500, squeezed), LargestDockedBarHeight(500, area) - 310);
  EXPECT_EQ(LargestDockedBarHeight(90, squeezed), kMinBarHeight);
}

TEST(PresetBarTree, FolderChoices) {
  EXPECT_EQ(FolderOfTreeItem(9007), std::nullopt);  // "More"
  // The ids do not follow the folder order: 9004 is folder 6 but 9005 is folder 0, so an index
  // cannot be had by subtracting a base.
  EXPECT_EQ(FolderOfTreeItem(9004), 6);             // "Background", a top-level item
  EXPECT_EQ(FolderOfTreeItem(9005), 0);
  EXPECT_EQ(FolderOfTreeItem(9001), 3);
  EXPECT_EQ(FolderOfTreeItem(1), std::nullopt);
}

TEST(PresetBarLayoutTest, ChildrenPerDockingAndPage) {
  PresetBarLayout l = LayoutPresetBar(600, 200, BarDock::Top, 100, std::nullopt);
  // With a margin of 4 and splitters 6 thick, the tree spans 4 to 104 and the panel starts at 110.
  // The content ends at 200 - 6 - 4 = 190.
  EXPECT_EQ(edges(l.tree), std::make_tuple(4, 4, 104, 190));
  EXPECT_EQ(edges(l.treeSplitter), std::make_tuple(104, 4, 110, 190));
  EXPECT_EQ(edges(l.panel), std::make_tuple(110, 4, 596, 190));
  EXPECT_EQ(edges(l.heightSplitter), std::make_tuple(0, 194, 600, 200));
  EXPECT_TRUE(l.page.width() == 0);  // hidden: tree and panel reach the content's bottom

  l = LayoutPresetBar(600, 200, BarDock::Bottom, 100, 60);
  EXPECT_EQ(edges(l.heightSplitter), std::make_tuple(0, 0, 600, 6));
  EXPECT_EQ(edges(l.page), std::make_tuple(4, 140, 596, 200));
  // The splitter now lies on top, so the content starts at 6 + 4 = 10 and ends 4 above the page,
  // at 136.
  EXPECT_EQ(l.panel.top, 10);
  EXPECT_EQ(l.panel.bottom, 136);

  l = LayoutPresetBar(300, 100, BarDock::Floating, 100, std::nullopt);
  EXPECT_EQ(l.heightSplitter.width(), 0);
  EXPECT_EQ(l.tree.top, 4);
  EXPECT_EQ(l.tree.bottom, 96);
}

TEST(PresetBarLayoutTest, SplitterDragsStopAtTheirLimits) {
  const DragLimits lim = TreeSplitterLimits(10, 610);
  EXPECT_EQ(lim.minimum, 30);
  EXPECT_EQ(lim.maximum, 580);
  SplitterDrag d;
  d.Begin(113, lim.minimum, lim.maximum);
  d.Move(575);
  // A move past the limit of 580 is ignored and not cut back to 580, so the drag ends at the last
  // position that was allowed.
  d.Move(590);  // beyond 30 pixels from the right edge: the band stays
  const std::int32_t end = d.End();
  EXPECT_EQ(end, 575);
  // The drag position is the middle of the 6 pixel splitter, hence the 3 taken off to reach the
  // tree's edge.
  EXPECT_EQ(TreeWidthAt(end, 10), 575 - 3 - 10);

  RECT bar{0, 50, 600, 150}, area{0, 40, 600, 500};
  // A top bar keeps 84 pixels (50 + 84 = 134) and stops 12 short of the documents' far edge (500 -
  // 12 = 488). The bottom bar mirrors this with 40 + 12 = 52 and 150 - 84 = 66.
  EXPECT_EQ(HeightSplitterLimits(true, bar, area).minimum, 134);
  EXPECT_EQ(HeightSplitterLimits(true, bar, area).maximum, 488);
  EXPECT_EQ(HeightSplitterLimits(false, bar, area).minimum, 52);
  EXPECT_EQ(HeightSplitterLimits(false, bar, area).maximum, 66);
  EXPECT_EQ(BarHeightAt(true, 200, bar), 203 - 50);
  EXPECT_EQ(BarHeightAt(false, 100, bar), 150 - 97);
}

TEST(PresetBarLayoutTest, FloatingResizeKeepsTheMinimumSize) {
  PresetBarSettings s;
  DynamicLayoutRequest r;
  r.dock = BarDock::Floating;
  r.windowWidth = 300;
  r.windowHeight = 120;
  r.length = 40;
  Size size = CalcDynamicLayout(r, s);
  EXPECT_EQ(size.cx, 64);
  EXPECT_EQ(size.cy, 120);
  r.length = 50;
  r.lengthIsHeight = true;
  size = CalcDynamicLayout(r, s);
  EXPECT_EQ(size.cy, 84);
  // The corrected height is also stored in the settings, not just returned.
  EXPECT_EQ(s.presetCY, 84);
  r.dock = BarDock::Top;
  r.hostClientWidth = 0;
  EXPECT_EQ(CalcDynamicLayout(r, s).cx, 32767);
  r.hostClientWidth = 900;
  EXPECT_EQ(CalcDynamicLayout(r, s).cx, 900);
  r.commit = true;
  EXPECT_EQ(CalcDynamicLayout(r, s).cx, s.presetCX);
}
