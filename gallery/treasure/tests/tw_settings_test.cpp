/*
 * Checks the settings of the Treasure window twice over: the fixed binary block by encoding and
 * decoding it in memory, then the whole set by saving it to the profile file and loading it back.
 * The second test works on the one global that tw_settings() returns, so its steps depend on their
 * order: defaults, save, reset, reload, damage.
 */
#include <gtest/gtest.h>

#include "gallery/treasure/tests/treasure_fixture.h"
#include "gallery/treasure/tw_settings.h"
#include "platform/win/private_profile.h"

using namespace treasure;

TEST(TwSettings, BlockLayoutIsNinetySixBytesFieldByField) {
  VaultrySettings s;
  s.editor_mode = 0;
  s.size_index = 3;
  s.font.lfHeight = -11;
  s.rect[2] = 640;
  s.tree_width = 150;
  auto bytes = encode_settings(s);
  ASSERT_EQ(bytes.size(), kVaultrySettingsSize);
  EXPECT_EQ(bytes[4], 1);      // show border
  EXPECT_EQ(bytes[12], 3);     // size index
  // Numbers lie low byte first: -11 is 0xFFFFFFF5, so F5 leads, and 640 is 0x280, stored as 80 at
  // byte 84 and 02 at byte 85.
  EXPECT_EQ(bytes[16], 0xF5);  // lfHeight -11
  EXPECT_EQ(bytes[84] | bytes[85] << 8, 640);
  EXPECT_EQ(bytes[92], 150);
  auto back = decode_settings(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(encode_settings(*back), bytes);
  // One byte short of the full 96 must be refused, not read in part.
  EXPECT_FALSE(decode_settings(std::span(bytes).first(95)));
}

class TwSettingsFile : public treasure::testing::TreasureTest {};

TEST_F(TwSettingsFile, RoundTripAndFallbackToDefaults) {
  LoadTwSettings("Host");
  EXPECT_EQ(tw_settings().block.editor_mode, 1);
  EXPECT_EQ(tw_settings().block.tree_width, 30);
  EXPECT_EQ(tw_settings().magic_dir, "c:\\temp");

  tw_settings().block.editor_mode = 0;
  tw_settings().block.size_index = 2;
  tw_settings().block.font.lfHeight = -13;
  tw_settings().magic = 1;
  tw_settings().magic_dir = "/data/pics";
  SaveTwSettings("Host");
  // Wipes the values in memory, so that what the next load shows can come from the file alone.
  tw_settings() = TwSettings{};
  LoadTwSettings("Host");
  EXPECT_EQ(tw_settings().block.editor_mode, 0);
  EXPECT_EQ(tw_settings().block.size_index, 2);
  EXPECT_EQ(tw_settings().block.font.lfHeight, -13);
  EXPECT_EQ(tw_settings().magic, 1);
  EXPECT_EQ(tw_settings().magic_dir, "/data/pics");
  EXPECT_EQ(platform::win::profile_string("QR50_UI", "Magic", "", kSettingsFile), "1");

  // A damaged block (one digit changed) gives the defaults without a message.
  std::string text = platform::win::profile_string("Host", "Vaultry Settings", "", kSettingsFile);
  // Picks a character sure to differ from the present one.
  text[1] = text[1] == '0' ? '1' : '0';
  platform::win::WritePrivateProfileStringA("Host", "Vaultry Settings", text.c_str(), kSettingsFile);
  LoadTwSettings("Host");
  // Memory still held 0 and 2 before this load, so 1 and 0 show that it put the defaults back.
  EXPECT_EQ(tw_settings().block.editor_mode, 1);
  EXPECT_EQ(tw_settings().block.size_index, 0);
}
