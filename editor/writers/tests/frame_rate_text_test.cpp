#include <gtest/gtest.h>

#include <clocale>

#include "editor/writers/frame_rate_text.h"

using namespace editor::writers;

TEST(FrameRateText, ParseAndFormatIgnoreTheLocale) {
  // A decimal-comma locale must not change what "29.97" means (when the machine has one).
  const char* old = std::setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  struct Case {
    const char* text;
    bool ok;
    int rate, scale;
    const char* corrected;
  };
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
  std::setlocale(LC_ALL, saved.c_str());
}
