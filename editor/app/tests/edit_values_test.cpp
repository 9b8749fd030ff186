#include <gtest/gtest.h>

#include "editor/app/edit_values.h"

namespace editor {
namespace {

TEST(ParseDialogInt, ReadsSignedIntegersOnly) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},          {"  42 ", 42},     {"-32767", -32767}, {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},           {"2147483648", std::nullopt},         {"", std::nullopt},
      {"-", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},       {"+5", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDialogInt(c.text), c.value);
  }
}

TEST(TitleTextToCells, DoubleByteCharactersTakeOneCell) {
  const TitleCells t = TitleTextToCells("A\x82\xA0Z");
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.cells[0], 'A');
  EXPECT_EQ(t.cells[1], 0x82A0);
  EXPECT_EQ(t.cells[2], 'Z');
  EXPECT_EQ(CellsToTitleText(t.cells.data(), t.count), "A\x82\xA0Z");
  // A lead byte without its trail byte ends the text.
  EXPECT_EQ(TitleTextToCells("AB\x82").count, 2);
  // At most 32 cells.
  EXPECT_EQ(TitleTextToCells(std::string(40, 'x')).count, 32);
  EXPECT_EQ(TitleTextToCells("").count, 0);
}

}  // namespace
}  // namespace editor
