// The application's profile settings that outlive a run: section "RenderSetting" (the anti-aliasing pair,
// the output level and the export options) and "UserColor" (the colour dialog's custom colours). The
// application reads them at start-up and writes the pair, the output level and the colours at exit; the
// export commands write their own keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace editor {

constexpr char kSectionRenderSetting[] = "RenderSetting";
constexpr char kSectionUserColor[] = "UserColor";

struct OutputSettings {
  std::int32_t unit = 0;
  std::int32_t gifInterlace = 1;
  std::int32_t gifDither = 1;
  std::int32_t gifColors = 236;
  std::int32_t gifDelay = 10;
  std::int32_t jpgProgressive = 1;
  std::int32_t jpgSubsampling = 2;
  std::int32_t jpgQuality = 80;
  std::int32_t aviRate = 15;
  std::int32_t aviScale = 1;
  std::int32_t imageTransparent = 1;
  std::int32_t imageSequence = 0;
};

struct AppSettings {
  std::int32_t aaScale = 2;
  std::int32_t aaMulti = 0;
  std::int32_t outputQuality = 2;  // as stored; QualityLevels raises it to the display level
  OutputSettings output;
  std::array<std::uint32_t, 16> userColors{};
  std::int32_t previewPages = 0;  // "Settings" "PreviewPages": pages the print preview shows
};

// The profile file of a program: its executable's file name with ".INI" (in the settings root).
std::string ProfileFileName(const std::string& executablePath);

// Reads the settings with their defaults and clamps; a missing file gives the defaults.
AppSettings ReadAppSettings(const std::string& profile);
// Exit: the sixteen colours, then "AAScale", "AAMulti" and "OutputQuality".
void WriteExitSettings(const std::string& profile, const std::array<std::uint32_t, 16>& userColors,
                       std::int32_t aaScale, std::int32_t aaMulti, std::int32_t outputQuality);
void WriteProfileInt(const std::string& profile, const char* section, const char* key, std::int32_t value);

}  // namespace editor
