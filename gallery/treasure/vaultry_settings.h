// The Treasure window's settings block: 96 bytes kept in "kestrix32.ini" under the host application's name
// with the platform's private-profile structure functions (hex digits and a checksum byte). The library
// reads it when the window is made and writes it when the window goes; a host reads it to place the window
// where the user left it (the library does not move the window itself):
//
//   if (auto s = treasure::ReadVaultrySettings("galhost")) CreateTW(w, title, s->rect[0], s->rect[1], ...);
//
// Header-only, so that a host builds it without the library's inner parts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gallery/treasure/treasure_strings.h"
#include "platform/core/byte_codec.h"
#include "platform/win/private_profile.h"
#include "platform/win/win_records.h"

namespace treasure {

struct VaultrySettings {
  std::int32_t editor_mode = 1;
  std::int32_t show_border = 1;
  std::int32_t show_name = 1;
  std::int32_t size_index = 0;
  LOGFONTA font{};
  std::int32_t rect[4] = {0, 0, 200, 100};  // left, top, right, bottom on the screen
  std::int32_t tree_width = 30;
};
constexpr std::size_t kVaultrySettingsSize = 96;
inline constexpr const char* kSettingsFile = "kestrix32.ini";

inline std::vector<std::uint8_t> encode_settings(const VaultrySettings& s) {
  std::vector<std::uint8_t> out;
  platform::core::ByteWriter w(out);
  w.i32(s.editor_mode);
  w.i32(s.show_border);
  w.i32(s.show_name);
  w.i32(s.size_index);
  std::vector<std::uint8_t> font;
  platform::win::encode(font, s.font);
  w.bytes(font);
  for (std::int32_t v : s.rect) w.i32(v);
  w.i32(s.tree_width);
  return out;
}

inline std::optional<VaultrySettings> decode_settings(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kVaultrySettingsSize) return std::nullopt;
  VaultrySettings s;
  platform::core::ByteReader r(bytes);
  s.editor_mode = r.i32();
  s.show_border = r.i32();
  s.show_name = r.i32();
  s.size_index = r.i32();
  if (!platform::win::decode(bytes.subspan(16, 60), s.font)) return std::nullopt;
  r.skip(60);
  for (std::int32_t& v : s.rect) v = r.i32();
  s.tree_width = r.i32();
  if (!r.ok()) return std::nullopt;
  return s;
}

// The stored block of a host (its application name), or none when it is missing or damaged.
inline std::optional<VaultrySettings> ReadVaultrySettings(const std::string& section) {
  std::vector<std::uint8_t> bytes(kVaultrySettingsSize);
  if (!platform::win::GetPrivateProfileStructA(section.c_str(), text::kSettingsKey, bytes.data(),
                                               static_cast<UINT>(bytes.size()), kSettingsFile))
    return std::nullopt;
  return decode_settings(bytes);
}

inline void WriteVaultrySettings(const std::string& section, const VaultrySettings& s) {
  const std::vector<std::uint8_t> bytes = encode_settings(s);
  platform::win::WritePrivateProfileStructA(section.c_str(), text::kSettingsKey, bytes.data(),
                                            static_cast<UINT>(bytes.size()), kSettingsFile);
}

}  // namespace treasure
