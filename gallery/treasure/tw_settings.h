// The Treasure window's settings: the 96-byte VaultrySettings block kept in "kestrix32.ini" under the host
// application's name (as the platform's private-profile structure functions store it: hex digits and a
// checksum byte), and the Magic and MagicDir keys of [QR50_UI]. Read when the window is made, written
// when it is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win/win_records.h"

namespace treasure {

struct VaultrySettings {
  std::int32_t editor_mode = 1;
  std::int32_t show_border = 1;
  std::int32_t show_name = 1;
  std::int32_t size_index = 0;
  LOGFONTA font{};
  std::int32_t rect[4] = {0, 0, 200, 100};
  std::int32_t tree_width = 30;
};
constexpr std::size_t kVaultrySettingsSize = 96;

std::vector<std::uint8_t> encode_settings(const VaultrySettings& s);
std::optional<VaultrySettings> decode_settings(std::span<const std::uint8_t> bytes);

// The private-profile structure form: two upper-case hex digits per byte, then the byte sum's low byte.
std::string profile_struct_text(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> parse_profile_struct(const std::string& text, std::size_t size);

inline constexpr const char* kSettingsFile = "kestrix32.ini";

struct TwSettings {
  VaultrySettings block;
  int magic = 0;
  std::string magic_dir = "c:\\temp";
};

TwSettings& tw_settings();
// What the library obtained when it loaded: the interface font (shellcfg's code 200) and its help file.
LOGFONTA& interface_font();
std::string& help_file();
// Defaults, then the stored block when it reads and its checksum holds, then [QR50_UI].
void LoadTwSettings(const std::string& section);
void SaveTwSettings(const std::string& section);

}  // namespace treasure
