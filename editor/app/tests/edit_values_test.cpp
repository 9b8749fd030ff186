/*
 * Runs a table of texts through ParseDialogInt: blanks around a number are accepted, while a plus
 * sign, inner blanks, trailing letters, a lone minus or a value beyond 32 bits give no number.
 */
#include <gtest/gtest.h>

#include "editor/view/edit_values.h"

namespace editor {
namespace {

TEST(ParseDialogInt, ReadsSignedIntegersOnly) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"  42 ", 42},
      {"-32767", -32767},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"+5", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDialogInt(c.text), c.value);
  }
}

}  // namespace
}  // namespace editor
