// The title edit's text through the title's code page: accented letters of 1252 are one cell each, a
// double-byte code page joins lead and trail byte, and a character the code page cannot hold is refused.
#include <gtest/gtest.h>

#include "editor/app/edit_values.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/gdi/code_page.h"

namespace editor {
namespace {

// Restores the process's code page after a case that changed it.
struct CodePage {
  explicit CodePage(UINT cp) { EXPECT_TRUE(platform::gdi::SetAnsiCodePage(cp)); }
  ~CodePage() { platform::gdi::SetAnsiCodePage(1252); }
};

TEST(TitleCodePage, TextBecomesCellsOfTheFontsCodePage) {
  struct Case {
    UINT codePage;
    const char* utf8;
    std::vector<std::int32_t> cells;  // empty: refused
    const char* refused;
  };
  const Case cases[] = {
      {1252, "caf\xC3\xA9 \xC3\xBC x", {'c', 'a', 'f', 0xE9, ' ', 0xFC, ' ', 'x'}, ""},
      {1252, "\xE2\x82\xAC\xC3\x9F", {0x80, 0xDF}, ""},  // euro sign, sharp s
      {1252, "A\xCE\xA9Z", {}, "\xCE\xA9"},              // omega is not in 1252
      {1252, "\xE6\x97\xA5", {}, "\xE6\x97\xA5"},        // nor a CJK ideograph
      {932, "A\xE3\x81\x82Z", {'A', 0x82A0, 'Z'}, ""},   // hiragana a: 0x82 0xA0
      {932, "\xEF\xBD\xB1", {0xB1}, ""},                 // half-width katakana: one byte
      {936, "\xE4\xB8\xAD", {0xD6D0}, ""},               // GBK
      {1250, "\xC5\x99", {0xF8}, ""},                    // r with caron, a single-byte page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    CodePage cp(c.codePage);
    const TitleBytes b = TitleTextToBytes(c.utf8);
    EXPECT_EQ(b.refused, c.refused);
    if (!b.refused.empty()) continue;
    const TitleCells t = TitleTextToCells(b.bytes);
    EXPECT_EQ(std::vector<std::int32_t>(t.cells.begin(), t.cells.begin() + t.count), c.cells);
    EXPECT_EQ(CellsToTitleText(t.cells.data(), t.count), c.utf8);
  }
}

// What the title edit's 32-byte limit counts.
TEST(TitleCodePage, ByteLengthCountsADoubleByteCharacterTwice) {
  struct Case {
    UINT codePage;
    const char* utf8;
    std::size_t bytes;
  };
  const Case cases[] = {
      {1252, "", 0},
      {1252, "caf\xC3\xA9", 4},
      {1252, "\xE6\x97\xA5", 1},             // not in 1252: refused later, one byte now
      {932, "A\xE3\x81\x82Z", 4},            // hiragana a: lead and trail byte
      {932, "\xEF\xBD\xB1", 1},              // half-width katakana: one byte
      {936, "\xE4\xB8\xAD\xE4\xB8\xAD", 4},  // two GBK characters
      {1252,
       "a\xFF"
       "b",
       3},  // a stray byte counts one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    CodePage cp(c.codePage);
    EXPECT_EQ(TitleTextByteLength(c.utf8), c.bytes);
    const TitleBytes b = TitleTextToBytes(c.utf8);
    if (b.refused.empty()) {
      EXPECT_EQ(b.bytes.size(), c.bytes);
    }
  }
}

// What the title edit keeps of a text typed or pasted where `room` bytes are left: whole characters only.
TEST(TitleCodePage, PrefixFittingKeepsWholeCharacters) {
  struct Case {
    UINT codePage;
    const char* utf8;
    std::size_t room;
    const char* kept;
  };
  const Case cases[] = {
      {1252, "0123456789", 32, "0123456789"},
      {1252, "0123456789", 4, "0123"},
      {1252, "0123456789", 0, ""},
      {1252, "caf\xC3\xA9s", 4, "caf\xC3\xA9"},  // the accented letter is one byte and whole
      {932, "A\xE3\x81\x82Z", 2, "A"},           // the hiragana's two bytes do not fit after A
      {932, "A\xE3\x81\x82Z", 3, "A\xE3\x81\x82"},
      {936, "\xE4\xB8\xAD\xE4\xB8\xAD", 3, "\xE4\xB8\xAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    CodePage cp(c.codePage);
    const std::string text = c.utf8;
    EXPECT_EQ(text.substr(0, TitleTextPrefixFitting(text, c.room)), c.kept);
  }
}

TEST(TitleCodePage, LeadBytesOnlyInDoubleBytePages) {
  // 0xE9 is a lead byte of 932 but a letter of 1252.
  EXPECT_FALSE(platform::gdi::IsLeadByte(1252, 0xE9));
  EXPECT_TRUE(platform::gdi::IsLeadByte(932, 0xE9));
  EXPECT_FALSE(platform::gdi::IsLeadByte(932, 0xA0));
  EXPECT_TRUE(platform::gdi::IsLeadByte(949, 0xFE));
  CodePage cp(932);
  // A lead byte without its trail byte ends the text; at most 32 cells.
  EXPECT_EQ(TitleTextToCells("AB\x82").count, 2);
  EXPECT_EQ(TitleTextToCells(std::string(40, 'x')).count, 32);
  EXPECT_EQ(TitleTextToCells("").count, 0);
}

TEST(TitleCodePage, TheTitleEditTakesAccentsAndRefusesWhatTheFontCannotShow) {
  testing::ViewFixture f;
  f.window.controls.title = "caf\xC3\xA9";
  f.view.OnTitleEditDone();
  ASSERT_EQ(f.doc.current->charCount, 4);
  EXPECT_EQ(f.doc.current->chars[3], 0xE9);
  f.view.RefreshTitleControls();
  EXPECT_EQ(f.window.controls.title, "caf\xC3\xA9");
  EXPECT_TRUE(f.boxes.boxes.empty());

  const std::size_t steps = f.doc.undoHistory.undo_size();
  f.window.controls.title = "caf\xC3\xA9 \xE6\x97\xA5";
  f.view.OnTitleEditDone();
  ASSERT_EQ(f.boxes.boxes.size(), 1u);
  EXPECT_EQ(f.boxes.boxes[0].help, 0x30000u + 8040);
  EXPECT_NE(f.boxes.boxes[0].text.find("\xE6\x97\xA5"), std::string::npos);
  EXPECT_EQ(f.doc.current->charCount, 4);  // not an empty title
  EXPECT_EQ(f.doc.undoHistory.undo_size(), steps);
  EXPECT_EQ(f.window.controls.title, "caf\xC3\xA9");
}

}  // namespace
}  // namespace editor
