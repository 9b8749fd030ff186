/*
 * Keeps a display level and an output level, and switches the engine's one shared anti-aliasing
 * setting between them. Load and SetDisplayQuality raise the output level to at least the display
 * level. A render made between BeginOutputQuality and EndOutputQuality uses the output pair.
 */
#include "editor/view/quality_levels.h"

#include <algorithm>

namespace editor {

int DisplayLevelOfPair(std::int32_t scale, std::int32_t multipass) {
  const std::int32_t key = scale * 10 + multipass;
  int level = 0;
  while (level < 5) {
    const engine::AntiAliasSettings row = engine::QualityLevelSettings(level);
    if (row.scale * 10 + row.multipass >= key) break;
    ++level;
  }
  return level;
}

int OutputLevelOfCommand(int id) {
  // Level 4 has 0 in the table; without the zero test an id of 0 would be taken for it.
  for (int level = 0; level < kQualityLevelCount; ++level)
    if (kCmdOutputQuality[level] != 0 && kCmdOutputQuality[level] == id) return level;
  return -1;
}

void QualityLevels::Load(std::int32_t scale, std::int32_t multipass, std::int32_t outputQuality) {
  engine::SetAntiAliasSettings(scale, multipass);
  display_ = DisplayLevelOfPair(scale, multipass);
  // With display level 3, a stored output of 1 becomes 3 and one of 9 becomes 5.
  output_ = std::clamp<std::int32_t>(outputQuality, display_, 5);
}

bool QualityLevels::SetDisplayQuality(int level) {
  if (level < 0 || level >= kQualityLevelCount || level == display_) return false;
  display_ = level;
  engine::SetQualityLevel(level);
  output_ = std::max(output_, display_);
  return true;
}

void QualityLevels::SetOutputQuality(int level) {
  if (level >= 0 && level < kQualityLevelCount) output_ = level;
}

CommandState QualityLevels::DisplayCommandState(int level) const { return {true, level == display_}; }

CommandState QualityLevels::OutputCommandState(int level) const {
  return {level == 5 || display_ <= level, level == output_};
}

void QualityLevels::BeginOutputQuality() { engine::SetQualityLevel(output_); }

void QualityLevels::EndOutputQuality() { engine::SetQualityLevel(display_); }

}  // namespace editor
