/*
 * Loads and saves the Progressive and Quality settings in a profile file and holds the copy that
 * encoding uses. Reading returns a fresh value and leaves the shared copy alone, so a caller has
 * to assign it.
 */
#include "plugins/jpegfio/jpeg_settings.h"

#include <algorithm>
#include <string>

#include "platform/win/private_profile.h"

namespace jpegfio {

JpegSettings read_settings() {
  using platform::win::GetPrivateProfileIntA;
  JpegSettings s;
  // The profile gives the leading integer as unsigned; a negative value comes back through the cast.
  int p = static_cast<int>(GetPrivateProfileIntA(kSettingsSection, "Progressive", 0, kSettingsFile));
  int q = static_cast<int>(GetPrivateProfileIntA(kSettingsSection, "Quality", 75, kSettingsFile));
  s.progressive = std::clamp(p, 0, 1);
  // A stored 150 becomes 100, and -5 becomes 0.
  s.quality = std::clamp(q, 0, 100);
  return s;
}

void write_settings(const JpegSettings& s) {
  using platform::win::WritePrivateProfileStringA;
  WritePrivateProfileStringA(kSettingsSection, "Progressive", std::to_string(s.progressive).c_str(), kSettingsFile);
  WritePrivateProfileStringA(kSettingsSection, "Quality", std::to_string(s.quality).c_str(), kSettingsFile);
}

// Returns a reference to one shared object, so a change applies from the next write.
JpegSettings& current_settings() {
  static JpegSettings settings;
  return settings;
}

}  // namespace jpegfio
