/*
 * Checks the model behind the Dimensions dialog: the texts it shows per unit, how typed texts
 * survive a change of unit, which sizes OK refuses and how a background image sets the size. The
 * cases share one input whose extents and pixels describe the same 6 by 2 inch picture. Show is
 * called before texts are compared.
 */
#include "editor/export/dimensions_values.h"
#include "editor/export/tests/export_fixture.h"

using namespace exporttest;

namespace {
// At 96 dpi, 576 x 192 pixels are 6 x 2 inches, and the extents 15240 x 5080 are the same size at
// 2540 to the inch.
DimensionsInput input(int unit) {
  DimensionsInput in;
  in.screenWidth = 1920;
  in.screenHeight = 1080;
  in.dpiX = in.dpiY = 96;
  in.extentX = 15240;
  in.extentY = 5080;
  in.pixelWidth = 576;
  in.pixelHeight = 192;
  in.unit = unit;
  return in;
}
}  // namespace

TEST(Dimensions, ShownInEachUnit) {
  struct Case {
    int unit;
    const char* w;
    const char* h;
  } cases[] = {{kUnitInches, "6.000", "2.000"}, {kUnitCm, "15.24", "5.08"}, {kUnitPixels, "576", "192"}};
  for (const Case& c : cases) {
    DimensionsModel m(input(c.unit));
    // No unit counts as shown until Show has run.
    EXPECT_EQ(m.unitShown(), -1);
    m.Show();
    EXPECT_EQ(m.widthText(), c.w);
    EXPECT_EQ(m.heightText(), c.h);
    EXPECT_EQ(m.unitShown(), c.unit);
  }
  EXPECT_EQ(DisplayResolutionText(1920, 1080, 96), "Display Resolution: 1920 x 1080, 96 dpi");
}

TEST(Dimensions, TypedValuesAndUnitChanges) {
  DimensionsModel m(input(kUnitInches));
  m.Show();
  // The typed texts belong to the unit being left: 2 inches are 2 * 2540 = 5080, shown as 2 * 96 =
  // 192 pixels.
  m.ChooseUnit(kUnitPixels, "2", "1.5");  // read in inches, shown in pixels
  EXPECT_EQ(m.extentX(), 5080);
  EXPECT_EQ(m.extentY(), 3810);
  EXPECT_EQ(m.widthText(), "192");
  EXPECT_EQ(m.heightText(), "144");
  // Here 96 pixels are one inch, 2540, shown as 2.54 cm; 48 pixels are half of that.
  m.ChooseUnit(kUnitCm, "96", "48");  // read in pixels
  EXPECT_EQ(m.extentX(), 2540);
  EXPECT_EQ(m.widthText(), "2.54");
  EXPECT_EQ(m.heightText(), "1.27");
}

TEST(Dimensions, OkChecks) {
  struct Case {
    const char* w;
    const char* h;
    bool ok;
    std::uint32_t message;
    // The screen size is the upper limit, so 1921 and 1081 are each one pixel too many. Text that
    // is no number is refused as too small, like 0, and the focus goes to the offending field.
    DimensionsModel::Focus focus;
  } cases[] = {{"100", "50", true, 0, DimensionsModel::Focus::None},
               {"0", "50", false, kMsgSizeTooSmall, DimensionsModel::Focus::Width},
               {"100", "0", false, kMsgSizeTooSmall, DimensionsModel::Focus::Height},
               {"abc", "50", false, kMsgSizeTooSmall, DimensionsModel::Focus::Width},
               {"1921", "50", false, kMsgSizeTooLarge, DimensionsModel::Focus::Width},
               {"100", "1081", false, kMsgSizeTooLarge, DimensionsModel::Focus::Height}};
  for (const Case& c : cases) {
    DimensionsModel m(input(kUnitPixels));
    m.Show();
    const auto r = m.Ok(c.w, c.h);
    EXPECT_EQ(r.ok, c.ok) << c.w << "x" << c.h;
    EXPECT_EQ(r.message, c.message) << c.w << "x" << c.h;
    EXPECT_EQ(r.focus, c.focus) << c.w << "x" << c.h;
  }
}

TEST(Dimensions, BackgroundImageSize) {
  DimensionsModel off(input(kUnitInches));
  EXPECT_FALSE(off.BackgroundButtonEnabled());
  DimensionsInput in = input(kUnitInches);
  in.backgroundWidth = 192;
  in.backgroundHeight = 96;
  DimensionsModel m(in);
  ASSERT_TRUE(m.BackgroundButtonEnabled());
  m.Show();
  // The image's 192 x 96 pixels at 96 dpi become 2 x 1 inches, replacing the 6 x 2 of the input.
  m.UseBackgroundSize();
  EXPECT_EQ(m.pixelWidth(), 192);
  EXPECT_EQ(m.widthText(), "2.000");
  EXPECT_EQ(m.heightText(), "1.000");
}
