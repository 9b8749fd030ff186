/*
 * Checks both directions of the font dialog's data: StartFontChoice turns the installed faces, a
 * LOGFONT, the face drawn in its place and a resolution into a face list with a selection, and
 * ChosenLogFont turns a selection back into a LOGFONT.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gallery/treasure/font_choice.h"

using namespace treasure;

namespace {

LOGFONTA logfont(const char* face, LONG height, LONG weight = 400, BYTE italic = 0) {
  LOGFONTA lf;
  std::strncpy(lf.lfFaceName.data(), face, lf.lfFaceName.size() - 1);
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  return lf;
}

}  // namespace

TEST(FontChoice, StartsOnTheFontsFaceOrTheOneDrawnForItWithTheSizeBroughtInto6To18) {
  // Out of order, with one face twice and one of 40 letters, so that sorting, removing duplicates
  // and dropping overlong names all show in the result.
  const std::vector<std::string> installed{"Liberation Sans", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans",
                                           std::string(40, 'L')};
  // Points come from pixels at 96 per inch: 16 * 72 / 96 = 12, and 11 gives 8.25, so 8. Height 4
  // gives 3, raised to 6; 60 gives 45, lowered to 18.
  struct Case {
    LOGFONTA lf;
    const char* drawn;
    const char* face;
    int style, points;
  } cases[] = {
      {logfont("dejavu serif", -16), "", "DejaVu Serif", kStyleRegular, 12},            // letter case ignored
      {logfont("MS Sans Serif", -11), "DejaVu Sans", "DejaVu Sans", kStyleRegular, 8},  // not installed
      {logfont("Nowhere", -11), "Nowhere Either", "DejaVu Sans", kStyleRegular, 8},     // the first listed
      {logfont("DejaVu Sans", -4, 700), "", "DejaVu Sans", kStyleBold, 6},
      {logfont("DejaVu Sans", -60, 700, 1), "", "DejaVu Sans", kStyleBoldItalic, 18},
      {logfont("DejaVu Sans", 0, 400, 1), "", "DejaVu Sans", kStyleItalic, 6},
  };
  for (const Case& c : cases) {
    const FontChoice choice = StartFontChoice(installed, c.lf, c.drawn, 96);
    // Sorted, once each, and no face too long for a LOGFONT.
    EXPECT_EQ(choice.faces, (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif", "Liberation Sans"}));
    // Fatal, because the next line uses the value as an index.
    ASSERT_GE(choice.face, 0);
    EXPECT_EQ(choice.faces[static_cast<std::size_t>(choice.face)], c.face) << c.lf.lfFaceName.data();
    EXPECT_EQ(choice.style, c.style) << c.lf.lfFaceName.data();
    EXPECT_EQ(choice.points, c.points) << c.lf.lfHeight;
  }
  // With no faces to list, the index is -1.
  EXPECT_EQ(StartFontChoice({}, logfont("Any", -11), "", 96).face, -1);
}

TEST(FontChoice, GivesTheChosenFaceStyleAndHeightInPixels) {
  FontChoice c;
  c.faces = {"DejaVu Sans", "DejaVu Serif"};
  c.face = 1;
  c.style = kStyleBoldItalic;
  c.points = 18;
  // 18 points at 96 per inch are 24 pixels, stored negative.
  LOGFONTA lf = ChosenLogFont(c, 96);
  EXPECT_STREQ(lf.lfFaceName.data(), "DejaVu Serif");
  EXPECT_EQ(lf.lfHeight, -24);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  c.points = 40;  // out of the dialog's range: its largest
  c.style = kStyleRegular;
  // 40 is first cut to 18, then 18 * 120 / 72 = 30 pixels.
  lf = ChosenLogFont(c, 120);
  EXPECT_EQ(lf.lfHeight, -30);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfItalic, 0);
}
