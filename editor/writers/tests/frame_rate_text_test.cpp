/*
 * Checks that frame rates are parsed and printed with a decimal point even when the process locale
 * uses a comma, and that rejected text comes with a suggested replacement.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "editor/writers/frame_rate_text.h"
#include "platform/testing/scoped_env.h"

using namespace editor::writers;

TEST(FrameRateText, ParseAndFormatIgnoreTheLocale) {
  // A decimal-comma locale must not change what "29.97" means (scripts/install-deps.sh generates this one).
  kx::testing::ScopedLocale de("de_DE.UTF-8");
  ASSERT_TRUE(de.ok()) << "no de_DE.UTF-8 locale: run scripts/install-deps.sh";
  // Proves the comma locale is really in force; otherwise the cases below would pass without
  // testing it.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  struct Case {
    const char* text;
    bool ok;
    int rate, scale;
    const char* corrected;
  };
  // 29.97 and 23.976 map to fractions over 1001, while 12.5 becomes thousandths, 12500/1000. Rates
  // outside the range move to its nearer end, so 31 gives 30 and 0.5 gives 1; unreadable text also
  // gives 1.
  for (const Case& c : {Case{"30", true, 30, 1, ""}, Case{"29.97", true, 30000, 1001, ""},
                        Case{"23.976", true, 24000, 1001, ""}, Case{" 12.5 ", true, 12500, 1000, ""},
                        Case{"1", true, 1, 1, ""}, Case{"0.5", false, 0, 0, "1"}, Case{"31", false, 0, 0, "30"},
                        Case{"abc", false, 0, 0, "1"}, Case{"29,97", false, 0, 0, "1"}, Case{"", false, 0, 0, "1"}}) {
    auto p = ParseFrameRate(c.text);
    EXPECT_EQ(p.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(p.rate, c.rate) << c.text;
      EXPECT_EQ(p.scale, c.scale) << c.text;
    } else {
      EXPECT_EQ(p.correctedText, c.corrected) << c.text;
    }
  }
  EXPECT_EQ(FormatFrameRate(15, 1), "15");
  EXPECT_EQ(FormatFrameRate(30000, 1001), "29.97");
  EXPECT_EQ(FormatFrameRate(24000, 1001), "23.976");
  EXPECT_EQ(FormatFrameRate(12500, 1000), "12.500");
}
