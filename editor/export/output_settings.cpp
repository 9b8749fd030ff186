/*
 * Moves the output options between a profile file and the settings record through one table that
 * pairs a key name with a member pointer. Reading lets the profile override the record's defaults
 * and then forces the numbers into range. Writing compares two records and passes on just the
 * fields that differ.
 */
#include "editor/export/output_settings.h"

#include <algorithm>
#include <utility>

#include "platform/win/private_profile.h"

namespace editor::exporting {
namespace {

using Field = std::int32_t OutputSettings::*;
struct Key {
  const char* name;
  Field field;
};
// The names are the keys on disk, spelling included: after a rename, a value already stored would
// no longer be found and the default would return. Row order is also the order in which changed
// keys are written.
constexpr Key kKeys[] = {
    {"Unit", &OutputSettings::unit},
    {"GifInterlace", &OutputSettings::gifInterlace},
    {"GifDither", &OutputSettings::gifDither},
    {"GifColors", &OutputSettings::gifColours},
    {"GifDelay", &OutputSettings::gifDelay},
    {"JpgProgressive", &OutputSettings::jpgProgressive},
    {"JpgSubsampling", &OutputSettings::jpgSubsampling},
    {"JpgQality", &OutputSettings::jpgQuality},
    {"AviRate", &OutputSettings::aviRate},
    {"AviScale", &OutputSettings::aviScale},
    {"ImageTransparent", &OutputSettings::imageTransparent},
    {"ImageSequence", &OutputSettings::imageSequence},
};

std::int32_t read_int(const std::string& file, const char* key, std::int32_t fallback) {
  return std::int32_t(platform::win::GetPrivateProfileIntA(kRenderSettingSection, key, fallback, file.c_str()));
}

}  // namespace

OutputSettings ReadOutputSettings(const std::string& file) {
  OutputSettings s;
  // The fallback is the field's own default, so a profile without "GifColors" gives 236 colours.
  for (const Key& k : kKeys) s.*k.field = read_int(file, k.name, s.*k.field);
  s.unit = std::clamp(s.unit, 0, 2);
  // Folds a non-zero switch, say -5, to 1, because the picture commands take a sequence only when
  // the value equals 1.
  auto sw = [](std::int32_t& v) { v = v != 0 ? 1 : 0; };
  sw(s.gifInterlace);
  sw(s.gifDither);
  sw(s.jpgProgressive);
  sw(s.imageTransparent);
  sw(s.imageSequence);
  s.gifColours = std::clamp(s.gifColours, 16, 256);
  s.gifDelay = std::max(s.gifDelay, 0);
  s.jpgSubsampling = std::clamp(s.jpgSubsampling, 0, 2);
  s.jpgQuality = std::clamp(s.jpgQuality, 0, 100);
  // The frame rate is rate / scale: neither may be 0 or negative.
  s.aviRate = std::max(s.aviRate, 1);
  s.aviScale = std::max(s.aviScale, 1);
  return s;
}

ProfileOutputSettings::ProfileOutputSettings(std::string profileFile, OutputSettings& settings)
    : file_(std::move(profileFile)), settings_(settings) {}

void ProfileOutputSettings::Write(const char* key, std::int32_t value) {
  platform::win::WritePrivateProfileStringA(kRenderSettingSection, key, std::to_string(value).c_str(), file_.c_str());
}

void WriteChangedSettings(OutputSettingsStore& store, const OutputSettings& before, const OutputSettings& after) {
  for (const Key& k : kKeys)
    if (before.*k.field != after.*k.field) store.Write(k.name, after.*k.field);
}

}  // namespace editor::exporting
