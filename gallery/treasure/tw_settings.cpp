/*
 * Keeps the Treasure window's settings, the interface font and the help file path in
 * function-local statics, each built on first use and handed out by reference. Loading fills the
 * shared settings record from the settings file, and saving writes back whatever the record then
 * holds. A load therefore has to come before a save, or the defaults replace the stored values.
 */
#include "gallery/treasure/tw_settings.h"

#include <cstdio>

#include "platform/win/private_profile.h"

namespace treasure {

namespace {

constexpr const char* kQrSection = "QR50_UI";
constexpr std::size_t kMagicDirMax = 260;

}  // namespace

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
  s.block = ReadVaultrySettings(section).value_or(VaultrySettings{});
  s.magic = static_cast<int>(platform::win::GetPrivateProfileIntA(kQrSection, "Magic", 0, kSettingsFile));
  s.magic_dir = platform::win::profile_string(kQrSection, "MagicDir", "c:\\temp", kSettingsFile);
  // A longer path is cut rather than refused: of 300 bytes the first 260 stay.
  if (s.magic_dir.size() > kMagicDirMax) s.magic_dir.resize(kMagicDirMax);
}

void SaveTwSettings(const std::string& section) {
  TwSettings& s = tw_settings();
  platform::win::ProfileWriteBatch batch;  // one write of the shared settings file
  WriteVaultrySettings(section, s.block);
  char magic[16];
  std::snprintf(magic, sizeof magic, "%i", s.magic);
  platform::win::WritePrivateProfileStringA(kQrSection, "Magic", magic, kSettingsFile);
  platform::win::WritePrivateProfileStringA(kQrSection, "MagicDir", s.magic_dir.c_str(), kSettingsFile);
}

}  // namespace treasure
