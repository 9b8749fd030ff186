// The save settings of jpegfio, kept in [JPEGFIO] of "Kestrix32.INI": read when the plug-in initialises and
// when the save-option dialog opens, written when the plug-in exits and when that dialog ends with OK.
#pragma once

namespace jpegfio {

struct JpegSettings {
  int progressive = 0;  // 0 or 1
  int quality = 75;     // 0 to 100
};

constexpr const char* kSettingsFile = "Kestrix32.INI";
constexpr const char* kSettingsSection = "JPEGFIO";

// Values outside their range are clamped to it.
JpegSettings read_settings();
void write_settings(const JpegSettings& settings);

// The plug-in's current settings (the application object's).
JpegSettings& current_settings();

}  // namespace jpegfio
