/*
 * Checks the arithmetic behind a menu of programs without opening a window: item sizes and places,
 * digit keys, hint texts and command ids. Plain numbers and strings go into the core functions and
 * the results are compared, so the tests share no state. In the first test the drawn places have
 * to agree with the width measured just before.
 */
#include <gtest/gtest.h>

#include "shell/shellcfg/core/sibling_menu_layout.h"

namespace shellcfg {
namespace {

TEST(SiblingMenuLayout, MeasureAndDrawPlaces) {
  // Widest text 70 pixels without its last character, h = 16.
  auto m = measure_menu_item({40, 70, 12}, 16, 0);
  // 98 is 3 + 16 + 6 + 70 + 3: left margin, icon, gap, widest text, right margin.
  EXPECT_EQ(m.width, 98);
  EXPECT_EQ(m.height, 20);
  EXPECT_EQ(measure_menu_item({10}, 16, 98).width, 98);  // never narrower than before

  const auto l = layout_menu_item(RECT{0, 40, 98, 60}, 16, true);
  EXPECT_EQ(l.icon.x, 3);
  EXPECT_EQ(l.icon.y, 42);
  EXPECT_EQ(l.text.left, 25);  // h + 6 right of the icon's left edge
  EXPECT_EQ(l.text.right, 95);
  EXPECT_EQ(l.text.bottom, 58);
  EXPECT_EQ(l.text.width(), 70);  // exactly the measured text
  EXPECT_TRUE(l.selected);
}

TEST(SiblingMenuLayout, MenuCharacters) {
  struct Case {
    unsigned c;
    std::size_t count;
    std::optional<std::size_t> index;
  };
  // ':' follows '9' in ASCII, so with ten entries it picks the last one, index 9.
  const Case cases[] = {
      {'1', 3, 0},  {'3', 3, 2},  {'4', 3, std::nullopt}, {'0', 3, std::nullopt}, {'a', 3, std::nullopt},
      {':', 10, 9}, {'9', 12, 8}, {'1', 0, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(menu_char_index(c.c, c.count), c.index) << c.c << " of " << c.count;
  EXPECT_EQ(menu_char_result(2), 0x00020002u);
}

TEST(SiblingMenuLayout, Hints) {
  const HintTexts t{"Run other %s programs.", "Clipworks", "Run the %s program."};
  const std::vector<std::string> names = {"Alpha", "Beta 100%"};
  EXPECT_EQ(menu_hint(0x00100000u | 3, names, t), "Run other Clipworks programs.");
  // Id 60001 gives index 1, and the percent sign inside the name has to come through as plain
  // text.
  EXPECT_EQ(menu_hint(60001, names, t), "Run the Beta 100% program.");
  EXPECT_EQ(menu_hint(60002, names, t), "");  // past the entries
  EXPECT_EQ(menu_hint(59999, names, t), "");

  char small[8];
  EXPECT_EQ(copy_to_buffer("Run the Alpha program.", small, sizeof small), 7u);
  EXPECT_STREQ(small, "Run the");
  EXPECT_EQ(copy_to_buffer("x", nullptr, 4), 0u);
}

TEST(SiblingMenuLayout, ToolkitIdsStayBelow0x7FFF) {
  // Ids around 60000 lie above 0x7FFF (32767), so they are mapped to a lower range and have to map
  // back unchanged.
  for (UINT id = kFirstProgramId; id <= kLastProgramId; ++id) {
    const int t = to_toolkit_id(id);
    EXPECT_GT(t, 0);
    EXPECT_LT(t, 0x7FFF);
    EXPECT_EQ(from_toolkit_id(t), id);
  }
  EXPECT_EQ(to_toolkit_id(60051), -1);
  EXPECT_EQ(to_toolkit_id(59999), -1);
  EXPECT_FALSE(from_toolkit_id(kToolkitIdBase - 1));
  EXPECT_FALSE(from_toolkit_id(kToolkitIdBase + 51));
}

}  // namespace
}  // namespace shellcfg
