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

std::int32_t switch_value(std::int32_t v) { return v != 0 ? 1 : 0; }

}  // namespace

std::string ProfileFileName(const std::string& executablePath) {
  std::string name = std::filesystem::path(executablePath).filename().string();
  if (name.empty()) name = "titleforge";
  return name + ".INI";
}

AppSettings ReadAppSettings(const std::string& profile) {
  AppSettings s;
  s.aaScale = std::clamp(read_int(profile, "AAScale", 2), 1, 3);
  s.aaMulti = std::clamp(read_int(profile, "AAMulti", 0), 0, 7);
  s.outputQuality = read_int(profile, "OutputQuality", 2);
  OutputSettings& o = s.output;
  o.unit = std::clamp(read_int(profile, "Unit", 0), 0, 2);
  o.gifInterlace = switch_value(read_int(profile, "GifInterlace", 1));
  o.gifDither = switch_value(read_int(profile, "GifDither", 1));
  o.gifColors = std::clamp(read_int(profile, "GifColors", 236), 16, 256);
  o.gifDelay = std::max(read_int(profile, "GifDelay", 10), 0);
  o.jpgProgressive = switch_value(read_int(profile, "JpgProgressive", 1));
  o.jpgSubsampling = std::clamp(read_int(profile, "JpgSubsampling", 2), 0, 2);
  o.jpgQuality = std::clamp(read_int(profile, "JpgQuality", 80), 0, 100);
  // The frame rate is rate / scale: neither may be 0 or negative.
  o.aviRate = std::max(read_int(profile, "AviRate", 15), 1);
  o.aviScale = std::max(read_int(profile, "AviScale", 1), 1);
  o.imageTransparent = switch_value(read_int(profile, "ImageTransparent", 1));
  o.imageSequence = switch_value(read_int(profile, "ImageSequence", 0));
  s.previewPages = static_cast<std::int32_t>(
      platform::win::GetPrivateProfileIntA("Settings", "PreviewPages", 0, profile.c_str()));
  for (int i = 0; i < 16; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Color%02d", i);
    s.userColors[i] = platform::win::GetPrivateProfileIntA(kSectionUserColor, key, 16777215, profile.c_str());
  }
  return s;
}

void WriteProfileInt(const std::string& profile, const char* section, const char* key, std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  platform::win::WritePrivateProfileStringA(section, key, text, profile.c_str());
}

void WriteExitSettings(const std::string& profile, const std::array<std::uint32_t, 16>& userColors,
                       std::int32_t aaScale, std::int32_t aaMulti, std::int32_t outputQuality) {
  for (int i = 0; i < 16; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Color%02d", i);
    WriteProfileInt(profile, kSectionUserColor, key, static_cast<std::int32_t>(userColors[i]));
  }
  WriteProfileInt(profile, kSectionRenderSetting, "AAScale", aaScale);
  WriteProfileInt(profile, kSectionRenderSetting, "AAMulti", aaMulti);
  WriteProfileInt(profile, kSectionRenderSetting, "OutputQuality", outputQuality);
}

}  // namespace editor
