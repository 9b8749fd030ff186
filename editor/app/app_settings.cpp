/*
 * Moves the settings between the profile file and AppSettings. ReadAppSettings and
 * WriteExitSettings must agree on sections and key names, since a key written under another name
 * would be read back as its default. Integers are stored as decimal text through WriteProfileInt.
 */
#include "editor/app/app_settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/win/private_profile.h"

namespace editor {
namespace {

std::int32_t read_int(const std::string& profile, const char* key, int def) {
  return static_cast<std::int32_t>(
      platform::win::GetPrivateProfileIntA(kSectionRenderSetting, key, def, profile.c_str()));
}

}  // namespace

std::string ProfileFileName(const std::string& executablePath) {
  // Only the folder is dropped, the extension stays: "titleforge.exe" gives "titleforge.exe.INI".
  std::string name = std::filesystem::path(executablePath).filename().string();
  if (name.empty()) name = "titleforge";
  return name + ".INI";
}

AppSettings ReadAppSettings(const std::string& profile) {
  AppSettings s;
  // Out-of-range values are pulled to the nearest limit: a stored 9 becomes 3 here and 7 for
  // AAMulti. OutputQuality is kept as stored.
  s.aaScale = std::clamp(read_int(profile, "AAScale", 2), 1, 3);
  s.aaMulti = std::clamp(read_int(profile, "AAMulti", 0), 0, 7);
  s.outputQuality = read_int(profile, "OutputQuality", 2);
  s.output = exporting::ReadOutputSettings(profile);
  s.previewPages =
      static_cast<std::int32_t>(platform::win::GetPrivateProfileIntA("Settings", "PreviewPages", 0, profile.c_str()));
  for (int i = 0; i < 16; ++i) {
    char key[16];
    // Two digits give Color00 to Color15, the same keys the exit code writes. A missing one reads
    // as 16777215, white.
    std::snprintf(key, sizeof key, "Color%02d", i);
    s.userColours[i] = platform::win::GetPrivateProfileIntA(kSectionUserColor, key, 16777215, profile.c_str());
  }
  return s;
}

void WriteProfileInt(const std::string& profile, const char* section, const char* key, std::int32_t value) {
  // Room for the longest value, -2147483648, which takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  platform::win::WritePrivateProfileStringA(section, key, text, profile.c_str());
}

void WriteExitSettings(const std::string& profile, const std::array<std::uint32_t, 16>& userColours,
                       std::int32_t aaScale, std::int32_t aaMulti, std::int32_t outputQuality) {
  for (int i = 0; i < 16; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Color%02d", i);
    WriteProfileInt(profile, kSectionUserColor, key, static_cast<std::int32_t>(userColours[i]));
  }
  WriteProfileInt(profile, kSectionRenderSetting, "AAScale", aaScale);
  WriteProfileInt(profile, kSectionRenderSetting, "AAMulti", aaMulti);
  WriteProfileInt(profile, kSectionRenderSetting, "OutputQuality", outputQuality);
}

}  // namespace editor
