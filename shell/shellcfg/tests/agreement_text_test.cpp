/*
 * Checks the RTF reader from three sides: the styled runs it makes, the traces it leaves for input
 * it passes over, and the piecewise delivery of raw text to an edit control. Most cases feed short
 * literals to read_rtf and compare either the runs or their joined plain text. The last one reads
 * the agreement file from the source tree, so it needs KX_SOURCE_DIR to point there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/testing/trace_capture.h"
#include "shell/shellcfg/core/rtf_reader.h"

namespace shellcfg {
namespace {

TEST(RtfReader, StylesParagraphsAndSkippedTables) {
  const auto runs = read_rtf(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
      "{\\*\\generator Writer 1.0;}{\\info{\\title T}}\\pard\\f0\\fs20 "
      "{\\b LICENSE}\\par Plain \\i italic\\i0  and \\ul under\\ulnone .\\par "
      "Caf\\'e9 \\'93q\\'94 \\{x\\} a\\\\b\\tab \\u8364?uro\\line end}");
  const std::vector<RtfRun> expect = {
      {"LICENSE", true, false, false},
      {"\nPlain ", false, false, false},
      {"italic", false, true, false},
      {" and ", false, false, false},
      {"under", false, false, true},
      {".\nCaf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D {x} a\\b\t\xE2\x82\xACuro\nend", false, false, false},
  };
  EXPECT_EQ(runs, expect);
}

TEST(RtfReader, DamagedInputEndsQuietly) {
  for (const char* s : {"{\\rtf1 {{{{{ text", "}}}}{\\rtf1 x}", "\\", "{\\rtf1 \\'4", "{\\rtf1 \\u", ""}) {
    const auto runs = read_rtf(s);
    // Plain text may never be longer than its source, which holds for any damage without fixing
    // the exact result.
    EXPECT_LE(rtf_plain_text(runs).size(), std::string_view(s).size()) << s;
  }
  EXPECT_EQ(rtf_plain_text(read_rtf(std::string(10000, '{') + "deep" + std::string(10000, '}'))), "deep");
  // The explicit length carries the zero byte and the b behind it into the view; a plain literal
  // would end at the zero.
  EXPECT_EQ(rtf_plain_text(read_rtf(std::string_view("{\\rtf1 a\0b}", 10))), "a");
}

// What the reader passes over it says in the shell area, with the byte; a terminating zero is no such thing.
TEST(RtfReader, WhatIsPassedOverIsTraced) {
  struct Case {
    std::string_view rtf;
    const char* said;
  };
  // Offsets count from 0: "{\rtf1 a}" fills bytes 0 to 8, so the zero sits at 9, and the bad
  // escape follows the seven bytes of "{\rtf1 ". Trailing zeros alone stay silent.
  const Case cases[] = {
      {"}{\\rtf1 x}", "RTF text at byte 0: a group closed that was never opened\n"},
      {std::string_view("{\\rtf1 a}\0b", 11), "RTF text at byte 9: text after a zero byte is not read\n"},
      {std::string_view("{\\rtf1 a}\0\0", 11), ""},
      {"{\\rtf1 \\'zz}", "RTF text at byte 7: a \\' escape without two hex digits is dropped\n"},
  };
  for (const Case& c : cases) {
    kx::testing::TraceCapture traces("shell");
    read_rtf(c.rtf);
    EXPECT_EQ(traces.said(), *c.said ? std::string("kx-trace shell: ") + c.said : "") << c.rtf;
  }
  kx::testing::TraceCapture traces("shell");
  // The first 200 braces occupy bytes 0 to 199, so the 201st, at byte 200, is the first one too
  // deep.
  read_rtf(std::string(201, '{') + std::string(201, '}'));
  EXPECT_EQ(traces.said(),
            "kx-trace shell: RTF text at byte 200: groups nested deeper than 200 share the formatting of the group "
            "around them\n");
}

TEST(RtfReader, EditStreamHandsOutTheTextInPieces) {
  const char* text = "{\\rtf1 0123456789}";
  const char* cursor = text;
  std::string got;
  unsigned char buf[5];
  long n = -1;
  int calls = 0;
  // The pieces are 5, 5, 5 and 3 bytes; the fifth call gives 0, which ends the loop.
  do {
    EXPECT_EQ(edit_stream_read(&cursor, buf, sizeof buf, &n), 0u);
    got.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
    ++calls;
  } while (n > 0);
  EXPECT_EQ(got, text);
  EXPECT_EQ(calls, 5);  // 18 bytes in pieces of 5, then 0
  EXPECT_EQ(*cursor, '\0');
}

TEST(RtfReader, TheAgreementDocumentReads) {
  std::ifstream in(KX_SOURCE_DIR "/shell/shellcfg/res/agreement.rtf", std::ios::binary);
  const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string text = rtf_plain_text(read_rtf(rtf));
  EXPECT_NE(text.find("LICENSE AGREEMENT"), std::string::npos);
  EXPECT_EQ(text.find('\\'), std::string::npos);
  EXPECT_EQ(text.find('{'), std::string::npos);
}

}  // namespace
}  // namespace shellcfg
