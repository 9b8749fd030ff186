// The PresetShelf bar's splitters dragged by the pointer: while the button is held a halftone band follows
// the pointer across the splitter (over the documents too, for the height splitter) and stops at the
// splitter's limit; on release the band goes and the bar takes the new size.
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/page_readback.h"
#include "editor/app/tests/pointer_keys.h"

#include <vector>

namespace editor::wxui {
namespace {

using namespace gui;

// Pixels of the band's rectangle on the screen that are near black and near white: a halftone has both.
std::pair<int, int> dark_and_light(const wxRect& band, const std::string& name) {
  const auto png = kx::testing::output_path(name);
  EXPECT_EQ(kx::testing::run({"import", "-window", "root", png.string()}).status, 0);
  wxImage shot(png.string(), wxBITMAP_TYPE_PNG);
  if (!shot.IsOk()) return {0, 0};
  const wxImage part = shot.GetSubImage(band);
  int dark = 0, light = 0;
  for (int y = 0; y < part.GetHeight(); ++y)
    for (int x = 0; x < part.GetWidth(); ++x) {
      const int sum = part.GetRed(x, y) + part.GetGreen(x, y) + part.GetBlue(x, y);
      dark += sum < 100;
      light += sum > 650;
    }
  return {dark, light};
}

struct Drag {
  const char* name;
  bool height;     // the height splitter, else the tree's
  int by;          // pixels along the splitter's axis
  bool pastLimit;  // instead, the pointer goes beyond the splitter's limit, where the band stays
};

TEST(SplitterBandGui, ABandFollowsThePointerWhileASplitterIsDragged) {
  ASSERT_NO_FATAL_FAILURE(editor_ready_for_input());
  CPresetBar& bar = preset_bar();
  const Drag drags[] = {
      {"height splitter up into the documents", true, -90, false},
      {"height splitter down", true, 30, false},
      {"tree splitter right", false, 60, false},
      {"tree splitter past its limit", false, 0, true},
  };
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.name);
    CSplitterBar& splitter = d.height ? bar.heightSplitter() : bar.treeSplitter();
    const int before = d.height ? bar.settings().presetCY : bar.settings().folderCX;
    const wxPoint from = centre_of(&splitter);
    const int start = d.height ? from.y : from.x;
    const wxPoint to = from + (d.height ? wxPoint(0, d.by) : wxPoint(d.by, 0));
    std::vector<wxPoint> path;
    for (int step = 1; step <= 3; ++step) path.push_back(from + (to - from) * step / 3);
    int reached = start + d.by;
    if (d.pastLimit) {
      // The tree splitter's limit is 30 pixels before the bar's right edge: the band stays at the pointer's
      // last place inside it.
      const int limit = bar.GetScreenRect().GetRight() + 1 - 30;
      reached = limit - 10;
      path = {wxPoint(reached, from.y), wxPoint(limit + 100, from.y), wxPoint(limit + 200, from.y)};
    }
    move_pointer(from);
    kx::testing::hold_button(kx::testing::Button::kLeft, true);
    pump(150);
    for (wxPoint p : path) move_pointer(p, 150);
    pump(200);
    ASSERT_TRUE(splitter.BandShown());
    const wxRect band = splitter.BandRect();
    const wxRect across = splitter.GetScreenRect();
    if (d.height) {
      EXPECT_EQ(band.height, 4);
      EXPECT_EQ(band.y + 2, reached);
      EXPECT_EQ(band.x, across.x);
      EXPECT_EQ(band.width, across.width);
    } else {
      EXPECT_EQ(band.width, 4);
      EXPECT_EQ(band.x + 2, reached);
      EXPECT_EQ(band.y, across.y);
      EXPECT_EQ(band.height, across.height);
    }
    const auto [dark, light] = dark_and_light(band, std::string("band-") + (d.height ? "height" : "tree") + ".png");
    EXPECT_GT(dark, band.width * band.height / 3);
    EXPECT_GT(light, band.width * band.height / 3);
    kx::testing::hold_button(kx::testing::Button::kLeft, false);
    pump(300);
    EXPECT_FALSE(splitter.BandShown());
    // The bar grows as the band moved away from it (up, docked at the bottom); the tree as it moved right.
    const int size = d.height ? bar.settings().presetCY : bar.settings().folderCX;
    EXPECT_EQ(size - before, d.height ? start - reached : reached - start);
  }
  EXPECT_TRUE(boxes().texts.empty());
}

}  // namespace
}  // namespace editor::wxui
