// The printed title's place on its page, and the print switches of the command line.
#include <gtest/gtest.h>

#include "editor/app/startup/app_startup.h"
#include "editor/app/printing/print_placement.h"

namespace editor {
namespace {

TEST(PrintPlacement, CentredAcrossAndNoLowerThan20mmFromTheTop) {
  struct Case {
    std::int32_t extentX, extentY;
    double pageW, pageH;
    double left, top;
  };
  const Case cases[] = {
      {15240, 5080, 210, 297, (210 - 152.4) / 2, 20},        // the default title on A4
      {15240, 5080, 215.9, 279.4, (215.9 - 152.4) / 2, 20},  // on Letter
      {15240, 25000, 210, 297, (210 - 152.4) / 2, 20},       // (297 - 250) / 2 = 23.5 is below 20 mm
      {15240, 27000, 210, 297, (210 - 152.4) / 2, 13.5},     // a tall title is centred down the page
      {-30000, -5080, 210, 297, -45, 20},                    // wider than the page: centred, both edges off it
  };
  for (const Case& c : cases) {
    const PrintPlacement p = PlaceOnPage(c.extentX, c.extentY, c.pageW, c.pageH);
    EXPECT_DOUBLE_EQ(p.left, c.left) << c.extentX << " x " << c.extentY;
    EXPECT_DOUBLE_EQ(p.top, c.top) << c.extentX << " x " << c.extentY;
    EXPECT_DOUBLE_EQ(p.width, std::abs(c.extentX) / 100.0);
    EXPECT_DOUBLE_EQ(p.height, std::abs(c.extentY) / 100.0);
  }
}

TEST(PrintSwitches, PAndPtPrintTheFileToTheNamedPrinter) {
  const CommandLine p = ParseCommandLine({"-p", "/home/user/logo.z3d"});
  EXPECT_TRUE(p.print);
  EXPECT_EQ(p.file, "/home/user/logo.z3d");
  EXPECT_EQ(p.printer, "");
  const CommandLine pt = ParseCommandLine({"/pt", "logo.z3d", "/tmp/logo.pdf"});
  EXPECT_TRUE(pt.print);
  EXPECT_EQ(pt.file, "logo.z3d");
  EXPECT_EQ(pt.printer, "/tmp/logo.pdf");
  EXPECT_EQ(pt.refused, "");
  EXPECT_FALSE(ParseCommandLine({"logo.z3d"}).print);
  EXPECT_FALSE(ParseCommandLine({"/P", "logo.z3d"}).print);  // switches compare with case
}

}  // namespace
}  // namespace editor
