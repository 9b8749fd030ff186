// The editor's two quality levels (display and output), each an anti-aliasing pair of the engine, and the
// menu commands that choose them. The application keeps one QualityLevels; the view menus ask it for check
// marks and enabled states, and the export commands bracket their renders with the output level's pair.
#pragma once

#include <cstdint>

#include "engine/render/antialias_settings.h"

namespace editor {

constexpr int kQualityLevelCount = 6;
// The display commands choose levels 0..5 in a row of ids; output commands exist for levels 0, 1, 2, 3 and 5.
constexpr int kCmdDisplayQualityPoor = 32836;
constexpr int kCmdDisplayQualityFair = 32837;
constexpr int kCmdDisplayQualityGood = 32838;
constexpr int kCmdDisplayQualityBetter = 32839;
constexpr int kCmdDisplayQualityBest = 32840;
constexpr int kCmdDisplayQualityBestPossible = 32841;
constexpr int kCmdDisplayQualityFirst = kCmdDisplayQualityPoor;
constexpr int kCmdDisplayQualityLast = kCmdDisplayQualityBestPossible;
constexpr int kCmdOutputQualityPoor = 32861;
constexpr int kCmdOutputQualityFair = 32863;
constexpr int kCmdOutputQualityGood = 32864;
constexpr int kCmdOutputQualityBetter = 32865;
constexpr int kCmdOutputQualityBestPossible = 32866;
constexpr int kCmdOutputQuality[kQualityLevelCount] = {kCmdOutputQualityPoor,     kCmdOutputQualityFair,
                                                       kCmdOutputQualityGood,     kCmdOutputQualityBetter,
                                                       0 /* no output level 4 */, kCmdOutputQualityBestPossible};

// The display level a stored pair stands for: the number of levels 0..4 whose key scale * 10 + multipass
// lies below the pair's key (a pair between two rows takes the higher one).
int DisplayLevelOfPair(std::int32_t scale, std::int32_t multipass);

// Output level of a display command id, or -1 when `id` is no output command.
int OutputLevelOfCommand(int id);

struct CommandState {
  bool enabled = true;
  bool checked = false;
};

class QualityLevels {
 public:
  // Start-up: the pair read from the profile (already clamped) and the stored output level.
  void Load(std::int32_t scale, std::int32_t multipass, std::int32_t outputQuality);

  // Gives true when the level changed (the caller then redraws the active view).
  bool SetDisplayQuality(int level);
  void SetOutputQuality(int level);

  CommandState DisplayCommandState(int level) const;
  CommandState OutputCommandState(int level) const;

  int displayLevel() const { return display_; }
  int outputLevel() const { return output_; }
  // The pair the engine renders with: the values read at start-up until a command or an export sets them.
  // The engine's settings are the one place that holds it.
  engine::AntiAliasSettings pair() const { return engine::GetAntiAliasSettings(); }
  // Export bracket: the output level's pair, then the display level's.
  void BeginOutputQuality();
  void EndOutputQuality();

 private:
  int display_ = 2;
  int output_ = 2;
};

}  // namespace editor
