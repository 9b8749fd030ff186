#include "engine/support/dx_error_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char kUnknown[] = "Unrecognized error value.";

// The display layer's codes whose texts are its own descriptive sentences.
std::vector<std::uint32_t> DisplayCodes() {
  std::vector<std::uint32_t> codes = {
      0x8876017C, 0x88760005, 0x8876000A, 0x88760014, 0x88760028, 0x88760037, 0x8876005A, 0x8876005F,
      0x88760064, 0x8876006E, 0x88760078, 0x88760082, 0x88760091, 0x88760096, 0x887600A0, 0x887600AA,
      0x887600B4, 0x887600CD, 0x887600D2, 0x887600D4, 0x887600D7, 0x887600DC, 0x887600E1, 0x887600E6,
      0x887600F0, 0x887600FA, 0x887600FF, 0x88760104, 0x88760118, 0x88760122, 0x88760136, 0x8876013C,
      0x8876013D, 0x88760140, 0x8876014A, 0x8876014F, 0x88760154, 0x8876015E, 0x88760168, 0x8876017E,
      0x88760180, 0x88760183, 0x88760190, 0x8876019A, 0x887601A4, 0x887601AE, 0x887601B8, 0x887601C2,
      0x887601CC, 0x887601D6, 0x887601E0, 0x887601EA, 0x887601FE, 0x88760208, 0x88760219, 0x8876021C};
  for (std::uint32_t c = 0x88760230; c <= 0x8876024D; ++c) codes.push_back(c);
  return codes;
}

// Direct3D's codes 700 to 750 that the table has; each gives its symbolic name.
const std::vector<std::uint32_t> kDirect3DCodes = {
    0x887602BC, 0x887602BD, 0x887602C6, 0x887602C7, 0x887602C8, 0x887602C9, 0x887602CA, 0x887602CB, 0x887602CC,
    0x887602CD, 0x887602D0, 0x887602D1, 0x887602D2, 0x887602D3, 0x887602D4, 0x887602D5, 0x887602D7, 0x887602D8,
    0x887602DA, 0x887602DB, 0x887602DC, 0x887602DE, 0x887602E4, 0x887602E5, 0x887602E6, 0x887602EE};
// Retained Mode's codes 781 to 793, all in the table.
constexpr std::uint32_t kRetainedFirst = 0x8876030D, kRetainedLast = 0x88760319;
constexpr std::uint32_t kFileNotFound = 0x88760313;  // the one Retained Mode code with a sentence
const std::vector<std::uint32_t> kComCodes = {0x00000000, 0x80004001, 0x80004005, 0x8007000E, 0x80070057};

// The texts a user meets word for word: success, the generic results, the telling rows of the display layer
// and the group ends of the symbolic names.
TEST(DXErrorText, TellingTexts) {
  const std::pair<std::uint32_t, const char*> rows[] = {
      {0x00000000, "No error."},
      {0x80004001, "Action not supported."},
      {0x80004005, "Generic failure."},
      {0x8007000E, "DirectDraw does not have enough memory to perform the operation."},
      {0x80070057, "One or more of the parameters passed to the function are incorrect."},
      {0x8876017C, "DirectDraw does not have enough memory to perform the operation."},
      {0x88760005, "This object is already initialized."},
      {0x887600D4, "Create function called without DirectDraw object method SetCooperativeLevel being called."},
      {0x88760091, "The pixel format was invalid as specified."},
      {0x887601AE, "Access to this surface is being refused because the surface is already locked by another thread."},
      {0x887601C2,
       "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object "
       "representing this surface should have Restore called on it."},
      {0x8876023F, "No blitter hardware present."},
      {0x887602BC, "D3DERR_BADMAJORVERSION"},
      {0x887602EE, "D3DERR_LIGHT_SET_FAILED"},
      {kRetainedFirst, "D3DRMERR_BADOBJECT"},
      {kFileNotFound, "The file was not found."},
      {kRetainedLast, "D3DRMERR_UNABLETOEXECUTE"},
  };
  for (const auto& [code, text] : rows) EXPECT_STREQ(engine::DXErrorText(code), text) << std::hex << code;
}

// A symbolic name is the group's prefix and an upper-case word, and no two codes share one.
TEST(DXErrorText, SymbolicNamesOfTheirGroup) {
  auto expect_name = [](std::uint32_t code, const std::string& prefix, std::set<std::string>& seen) {
    const std::string text = engine::DXErrorText(code);
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << std::hex << code << ": " << text;
    EXPECT_GT(text.size(), prefix.size()) << std::hex << code;
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", prefix.size()), std::string::npos)
        << std::hex << code;
    EXPECT_TRUE(seen.insert(text).second) << "shared name at " << std::hex << code << ": " << text;
  };
  std::set<std::string> direct3d, retained;
  for (std::uint32_t code : kDirect3DCodes) expect_name(code, "D3DERR_", direct3d);
  for (std::uint32_t code = kRetainedFirst; code <= kRetainedLast; ++code)
    if (code != kFileNotFound) expect_name(code, "D3DRMERR_", retained);
  EXPECT_EQ(direct3d.size(), 26u);
  EXPECT_EQ(retained.size(), 12u);
}

TEST(DXErrorText, EveryDisplayCodeHasItsOwnSentence) {
  const auto codes = DisplayCodes();
  ASSERT_EQ(codes.size(), 86u);
  std::set<std::string> seen;
  for (std::uint32_t code : codes) {
    const std::string text = engine::DXErrorText(code);
    EXPECT_NE(text, kUnknown) << std::hex << code;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '.') << std::hex << code;
    EXPECT_TRUE(seen.insert(text).second) << "shared text at " << std::hex << code << ": " << text;
  }
  // Only the out-of-memory pair shares a text across the whole table.
  EXPECT_STREQ(engine::DXErrorText(0x8007000E), engine::DXErrorText(0x8876017C));
}

TEST(DXErrorText, ExactCodesOnly) {
  // Everything around the table, and codes that differ from a listed one only in severity or facility.
  const auto display = DisplayCodes();
  std::set<std::uint32_t> listed(display.begin(), display.end());
  listed.insert(kComCodes.begin(), kComCodes.end());
  listed.insert(kDirect3DCodes.begin(), kDirect3DCodes.end());
  for (std::uint32_t code = kRetainedFirst; code <= kRetainedLast; ++code) listed.insert(code);
  ASSERT_EQ(listed.size(), 130u);
  int unknown = 0;
  for (std::uint32_t code = 0x88760000; code <= 0x88760400; ++code) {
    if (listed.count(code)) continue;
    EXPECT_STREQ(engine::DXErrorText(code), kUnknown) << std::hex << code;
    ++unknown;
  }
  EXPECT_EQ(unknown, 0x401 - (130 - 5));
  for (std::uint32_t code : {0x00000001u, 0x08760005u, 0x80760005u, 0x0007000Eu, 0x8007000Du, 0xFFFFFFFFu})
    EXPECT_STREQ(engine::DXErrorText(code), kUnknown) << std::hex << code;
}

}  // namespace
