#include <gtest/gtest.h>

#include "platform/core/code_page_text.h"
#include "platform/core/mul_div.h"
#include "platform/core/thousands.h"
#include "platform/core/utf16_text.h"
#include "platform/core/windows_1252.h"

using namespace platform::core;

TEST(MulDiv, RoundsHalfAwayFromZeroAndGivesMinusOneForZeroOrOverflow) {
  struct Case {
    std::int32_t a, b, c, want;
  };
  const Case cases[] = {
      {10, 3, 4, 8},
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {-5, -1, -2, -3},
      {1000, 70, 30, 2333},
      {96, 2540, 96, 2540},
      {0, 5, 7, 0},
      {7, 7, 0, -1},
      {0, 0, 0, -1},
      {0x7FFFFFFF, 2, 1, -1},
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
      {-0x7FFFFFFF - 1, 1, 1, -0x7FFFFFFF - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;
  // The 64-bit form keeps products past 64 bits exact.
  EXPECT_EQ(mul_div(std::int64_t{1} << 40, std::int64_t{1} << 40, std::int64_t{1} << 41), std::int64_t{1} << 39);
  EXPECT_EQ(mul_div(3, 1, 0), -1);
  static_assert(MulDiv(3, 3, 2) == 5);
}

TEST(Thousands, DigitsGroupedByThreeFromTheRightWithAnySeparator) {
  struct Case {
    std::uint64_t value;
    const char* separator;
    const char* want;
  };
  const Case cases[] = {
      {0, ",", "0"},
      {999, ",", "999"},
      {1005, ",", "1,005"},
      {1234567, ",", "1,234,567"},
      {1000000, " ", "1 000 000"},
      {123456, "", "123456"},
      {1234567, "\xC2\xA0",
       "1\xC2\xA0"
       "234\xC2\xA0"
       "567"},
      {18446744073709551615ull, ".", "18.446.744.073.709.551.615"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_thousands(c.value, c.separator), c.want) << c.value;
}

TEST(Utf8Encoding, EveryLengthAndTheReplacementForNonCharacters) {
  std::string out;
  for (char32_t cp : {U'A', U'\u00e9', U'\u20ac', U'\U0001F600', char32_t{0xD800}, char32_t{0x110000}})
    append_utf8(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
  std::size_t i = 6;
  char32_t cp = 0;
  ASSERT_TRUE(decode_utf8(out, i, cp));
  EXPECT_EQ(cp, U'\U0001F600');
}

TEST(Windows1252, LettersFoldAndCompareWithoutCaseInThePagesOrder) {
  EXPECT_EQ(cp1252_fold_case("ÀÉÎÕÜ ÆÇÐÑØÞ ŠŒŽŸ ABC ×ß µ €"), "àéîõü æçðñøþ šœžÿ abc ×ß µ €");
  EXPECT_EQ(cp1252_fold_case(std::string("A\xC3Z", 3)), std::string("a\xC3z", 3));  // a malformed byte stays
  EXPECT_EQ(cp1252_fold_case("東京 Ā"), "東京 Ā");  // letters outside the page are not the page's to fold
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"École", "école", 0}, {"eau", "école", -1}, {"zèbre", "École", -1}, {"Œuvre", "abc", 1}, {"abc", "ABCD", -1},
      {"東", "ÿ", 1},        {"", "", 0}};
  for (const Case& c : cases) {
    const int r = cp1252_compare_no_case(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST(Windows1252, UndefinedBytesHaveNoCharacterAndTheRestRoundTrip) {
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    auto cp = cp1252_to_unicode(static_cast<unsigned char>(b));
    if (!cp) {
      ++undefined;
      continue;
    }
    EXPECT_EQ(unicode_to_cp1252(*cp), static_cast<unsigned char>(b)) << b;
  }
  EXPECT_EQ(undefined, 5);
  EXPECT_FALSE(cp1252_to_unicode(0x81));
  EXPECT_FALSE(unicode_to_cp1252(0x81));
  EXPECT_EQ(cp1252_to_unicode(0x80), U'\u20ac');
  EXPECT_FALSE(unicode_to_cp1252(U'\u0100'));
}

// One walk for every stored code page: a double-byte code comes lead byte first, the first character the
// page lacks is named, and a stand-in keeps the walk going.
TEST(CodePageText, BytesOfTheCodePageAndTheFirstCharacterRefused) {
  // A map with one double-byte character, as a double-byte code page has.
  const CharacterCode map = [](char32_t c) -> std::uint32_t {
    if (c == U'\u3042') return 0x82A0;
    return c < 0x100 ? c : 0;
  };
  struct Case {
    const char* utf8;
    std::string bytes;  // the walk without a stand-in, when nothing is refused
    const char* refused;
    std::string substituted;
  };
  const Case cases[] = {
      {"caf\xC3\xA9", "caf\xE9", "", "caf\xE9"},
      {"A\xE3\x81\x82Z", "A\x82\xA0Z", "", "A\x82\xA0Z"},
      {"Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC", "", "\xE6\x9D\xB1", "Zo\xEB ??"},  // the first of two refused
      {"a\xFF"
       "b",
       "", "\xEF\xBF\xBD", "a?b"},  // a malformed byte
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const CodePageText strict = to_code_page(c.utf8, map);
    EXPECT_EQ(strict.refused, c.refused);
    if (strict.refused.empty()) {
      EXPECT_EQ(strict.bytes, c.bytes);
    }
    const CodePageText lenient = to_code_page(c.utf8, map, '?');
    EXPECT_EQ(lenient.bytes, c.substituted);
    EXPECT_EQ(lenient.refused, c.refused);
  }
  // U+0000 is byte 0 whatever the map says.
  EXPECT_EQ(to_code_page(std::string_view("a\0b", 3), map).bytes, std::string("a\0b", 3));
}

TEST(CodePageText, FirstCharactersNeverCutsInsideOne) {
  const std::string name = std::string(254, 'n') + "\xC3\xA9" + "x";
  EXPECT_EQ(first_characters(name, 255), std::string(254, 'n') + "\xC3\xA9");
  EXPECT_EQ(first_characters(name, 254), std::string(254, 'n'));
  EXPECT_EQ(first_characters(name, 1000), name);
  EXPECT_EQ(first_characters("\xE2\x82\xAC\xFF"
                             "ab",
                             2),
            "\xE2\x82\xAC\xFF");  // a stray byte counts one
  EXPECT_EQ(first_characters("abc", 0), "");
}

TEST(Windows1252, StoredTextsKeepTheUndefinedBytesAsControlCharacters) {
  EXPECT_EQ(cp1252_stored_code(U'\u20ac'), 0x80u);
  EXPECT_EQ(cp1252_stored_code(U'\u00eb'), 0xEBu);
  EXPECT_EQ(cp1252_stored_code(char32_t{0x81}), 0x81u);  // undefined byte: its control character
  EXPECT_EQ(cp1252_stored_code(char32_t{0x80}), 0u);     // the control character of a defined byte
  EXPECT_EQ(cp1252_stored_code(U'\u6771'), 0u);
}

// A face name of bytes that are not text once made a message box empty: the toolkit shows nothing for a
// string that is not UTF-8.
TEST(Utf8Encoding, DisplayableTextReplacesWhatShowsAsNothing) {
  EXPECT_EQ(displayable_utf8("Caf\xC3\xA9 \"Arial\"\n\tx"), "Caf\xC3\xA9 \"Arial\"\n\tx");
  EXPECT_EQ(displayable_utf8("\xFF\xFE"
                             "A"),
            "\xEF\xBF\xBD\xEF\xBF\xBD"
            "A");
  EXPECT_EQ(displayable_utf8("\x01\x7F\xC2\x85"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(displayable_utf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
}
