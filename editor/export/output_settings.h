// The output options that outlive a run (section "RenderSetting" of the editor's profile): the Dimensions
// dialog's unit and the GIF, JPEG, AVI, transparency and image-sequence choices. The one record of the
// program: the application reads it at start-up and keeps it; the export commands and the Dimensions
// command hand it to their dialogs and write back every value a dialog changed.
#pragma once

#include <cstdint>
#include <string>

namespace editor::exporting {

constexpr char kRenderSettingSection[] = "RenderSetting";

struct OutputSettings {
  std::int32_t unit = 0;  // 0 inches, 1 centimetres, 2 pixels
  std::int32_t gifInterlace = 1;
  std::int32_t gifDither = 1;
  std::int32_t gifColours = 236;
  std::int32_t gifDelay = 10;
  std::int32_t jpgProgressive = 1;
  std::int32_t jpgSubsampling = 2;
  std::int32_t jpgQuality = 80;
  std::int32_t aviRate = 15;
  std::int32_t aviScale = 1;
  std::int32_t imageTransparent = 1;
  std::int32_t imageSequence = 0;
  friend bool operator==(const OutputSettings&, const OutputSettings&) = default;
};

// Where the settings live and where a changed value is written.
class OutputSettingsStore {
 public:
  virtual ~OutputSettingsStore() = default;
  virtual OutputSettings& Settings() = 0;
  // Writes one key of "RenderSetting" (the value is already in Settings()).
  virtual void Write(const char* key, std::int32_t value) = 0;
};

// Reads the settings from a profile file with the start-up clamps: unit 0..2, switches become 0/1, colours
// 16..256, a negative delay 0, subsampling 0..2, quality 0..100, rate and scale at least 1.
OutputSettings ReadOutputSettings(const std::string& profileFile);

// A settings record kept elsewhere (the application's) whose changed keys go to a profile file.
class ProfileOutputSettings : public OutputSettingsStore {
 public:
  ProfileOutputSettings(std::string profileFile, OutputSettings& settings);
  OutputSettings& Settings() override { return settings_; }
  void Write(const char* key, std::int32_t value) override;

 private:
  std::string file_;
  OutputSettings& settings_;
};

// Writes each field that differs between `before` and `after` to the store, under its key.
void WriteChangedSettings(OutputSettingsStore& store, const OutputSettings& before, const OutputSettings& after);

}  // namespace editor::exporting
