// The application's profile settings that outlive a run: section "RenderSetting" (the anti-aliasing pair,
// the output level and the export options) and "UserColor" (the colour dialog's custom colours). The
// application reads them at start-up and writes the pair, the output level and the colours at exit; the
// export commands write their own keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editor/export/output_settings.h"

namespace editor {

constexpr char kSectionRenderSetting[] = "RenderSetting";
constexpr char kSectionUserColor[] = "UserColor";

// The one output-settings record of the program (the export commands and the Dimensions dialog use it).
using OutputSettings = exporting::OutputSettings;

struct AppSettings {
  std::int32_t aaScale = 2;
  std::int32_t aaMulti = 0;
  std::int32_t outputQuality = 2;  // as stored; QualityLevels raises it to the display level
  OutputSettings output;
  std::array<std::uint32_t, 16> userColours{};
  std::int32_t previewPages = 0;  // "Settings" "PreviewPages": pages the print preview shows
};

// The profile file of a program: its executable's file name with ".INI" (in the settings root).
std::string ProfileFileName(const std::string& executablePath);

// Reads the settings with their defaults and clamps; a missing file gives the defaults.
AppSettings ReadAppSettings(const std::string& profile);
// Exit: the sixteen colours, then "AAScale", "AAMulti" and "OutputQuality".
void WriteExitSettings(const std::string& profile, const std::array<std::uint32_t, 16>& userColours,
                       std::int32_t aaScale, std::int32_t aaMulti, std::int32_t outputQuality);
void WriteProfileInt(const std::string& profile, const char* section, const char* key, std::int32_t value);

}  // namespace editor
