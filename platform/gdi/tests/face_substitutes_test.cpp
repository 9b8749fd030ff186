#include "platform/gdi/face_substitutes.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <set>

#include "platform/gdi/gdi_font.h"

namespace platform::gdi {
namespace {

struct Case {
  const char* asked;
  std::set<std::string, std::less<>> installed;
  const char* chosen;
};

// The face of the asked name first, else the stand-ins in their fixed order, whatever else is installed.
const Case kCases[] = {
    {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}, "Liberation Sans"},
    {"Arial", {"Arimo", "Liberation Sans"}, "Liberation Sans"},
    {"arial", {"Arimo"}, "Arimo"},
    {"Arial", {"Arial", "Liberation Sans"}, "Arial"},
    {"Times New Roman", {"Tinos", "Liberation Serif"}, "Liberation Serif"},
    {"Times New Roman", {"Tinos"}, "Tinos"},
    {"Courier New", {"Cousine", "Liberation Mono"}, "Liberation Mono"},
    {"Courier New", {"Cousine"}, "Cousine"},
    {"Courier New", {"DejaVu Sans Mono"}, "Courier New"},  // no stand-in: the system's fallback decides
    {"Liberation Sans", {"Liberation Sans", "Arimo"}, "Liberation Sans"},
    {"Monochrom", {"Liberation Sans"}, "Monochrom"},
    {"", {"Liberation Sans"}, ""},
};

TEST(FaceSubstitutes, NameFirstThenStandInsInTheirOrder) {
  for (const Case& c : kCases) {
    std::string got = choose_family(c.asked, [&](std::string_view f) {
      for (const std::string& i : c.installed)
        if (i.size() == f.size() && strncasecmp(i.data(), f.data(), f.size()) == 0) return true;
      return false;
    });
    EXPECT_EQ(got, c.chosen) << c.asked;
  }
  EXPECT_EQ(metric_compatible_faces("COURIER NEW").size(), 2u);
  EXPECT_TRUE(metric_compatible_faces("Verdana").empty());
}

// The tests see the fonts of the project's package lists and no others (FONTCONFIG_FILE of the test set-up),
// so what else is installed on the machine cannot change a result.
TEST(FaceSubstitutes, TestsSeeOnlyTheProjectsFonts) {
  const auto families = EnumTrueTypeFamilies();
  std::set<std::string> seen(families.begin(), families.end());
  EXPECT_TRUE(seen.count("Liberation Sans")) << families.size();
  EXPECT_TRUE(seen.count("DejaVu Sans"));
  for (const char* foreign : {"Arimo", "Tinos", "Cousine", "Nimbus Sans", "Nimbus Roman", "C059"})
    EXPECT_FALSE(seen.count(foreign)) << foreign;
}

}  // namespace
}  // namespace platform::gdi
