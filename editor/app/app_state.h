// What the application object keeps for the rest of the editor: the quality levels, the output settings,
// the custom colours, the presets folder, the clipboard format ids, the active and playing views and the
// pending range error of a tool-bar edit. One AppState per process; tests build their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editor/app/app_settings.h"
#include "editor/app/quality_levels.h"

namespace editor {

class CTitleForgeView;

// An edit that a view could not read; the idle step reports it once (kMsgIntegerRange).
class EditFocus {
 public:
  virtual ~EditFocus() = default;
  // Focus into the edit, whole text selected, caret scrolled into view.
  virtual void FocusAndSelectAll() = 0;
};

struct PendingRangeError {
  EditFocus* edit = nullptr;
  std::int32_t high = 0;
  std::int32_t low = 0;
  bool badValue = false;
  bool showing = false;  // the range message is on the screen
  const CTitleForgeView* view = nullptr;
};

// The PresetShelf panel while its Animation folder plays previews.
class PreviewPanel {
 public:
  virtual ~PreviewPanel() = default;
  virtual void AdvancePreviews() = 0;
};

struct AppState {
  std::string profile;  // the profile file's name
  QualityLevels quality;
  OutputSettings output;
  std::array<std::uint32_t, 16> userColours{};
  std::int32_t previewPages = 0;  // pages shown by the print preview
  std::string presetsFolder;
  std::uint32_t dataFormat = 0;    // "Kestrix_3D_Data"
  std::uint32_t presetFormat = 0;  // "Kestrix_3D_Preset"
  CTitleForgeView* activeView = nullptr;
  CTitleForgeView* playingView = nullptr;
  PreviewPanel* previewPanel = nullptr;
  PendingRangeError pending;
};

}  // namespace editor
