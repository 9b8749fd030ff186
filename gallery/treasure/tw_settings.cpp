#include "gallery/treasure/tw_settings.h"

#include <cstdio>

#include "platform/core/byte_codec.h"
#include "platform/win/private_profile.h"

namespace treasure {

namespace {

constexpr const char* kQrSection = "QR50_UI";
constexpr const char* kSettingsKey = "Vaultry Settings";
constexpr std::size_t kMagicDirMax = 260;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::vector<std::uint8_t> encode_settings(const VaultrySettings& s) {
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

std::optional<VaultrySettings> decode_settings(std::span<const std::uint8_t> bytes) {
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

std::string profile_struct_text(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  unsigned sum = 0;
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
    sum += b;
  }
  text += digits[(sum >> 4) & 15];
  text += digits[sum & 15];
  return text;
}

std::optional<std::vector<std::uint8_t>> parse_profile_struct(const std::string& text, std::size_t size) {
  if (text.size() != 2 * size + 2) return std::nullopt;
  std::vector<std::uint8_t> out;
  unsigned sum = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    const int hi = hex_value(text[2 * i]), lo = hex_value(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const auto b = static_cast<std::uint8_t>(hi << 4 | lo);
    if (i == size) {
      if (b != (sum & 0xFF)) return std::nullopt;
    } else {
      out.push_back(b);
      sum += b;
    }
  }
  return out;
}

LOGFONTA& interface_font() {
  static LOGFONTA font;
  return font;
}

std::string& help_file() {
  static std::string path;
  return path;
}

TwSettings& tw_settings() {
  static TwSettings s;
  return s;
}

void LoadTwSettings(const std::string& section) {
  TwSettings& s = tw_settings();
  s.block = VaultrySettings{};
  const std::string stored = platform::win::profile_string(section, kSettingsKey, "", kSettingsFile);
  if (auto bytes = parse_profile_struct(stored, kVaultrySettingsSize)) {
    if (auto block = decode_settings(*bytes)) s.block = *block;
  }
  s.magic = static_cast<int>(platform::win::GetPrivateProfileIntA(kQrSection, "Magic", 0, kSettingsFile));
  s.magic_dir = platform::win::profile_string(kQrSection, "MagicDir", "c:\\temp", kSettingsFile);
  if (s.magic_dir.size() > kMagicDirMax) s.magic_dir.resize(kMagicDirMax);
}

void SaveTwSettings(const std::string& section) {
  TwSettings& s = tw_settings();
  const std::string text = profile_struct_text(encode_settings(s.block));
  platform::win::ProfileWriteBatch batch;  // one write of the shared settings file
  platform::win::WritePrivateProfileStringA(section.c_str(), kSettingsKey, text.c_str(), kSettingsFile);
  char magic[16];
  std::snprintf(magic, sizeof magic, "%i", s.magic);
  platform::win::WritePrivateProfileStringA(kQrSection, "Magic", magic, kSettingsFile);
  platform::win::WritePrivateProfileStringA(kQrSection, "MagicDir", s.magic_dir.c_str(), kSettingsFile);
}

}  // namespace treasure
