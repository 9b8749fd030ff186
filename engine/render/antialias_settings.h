// The anti-aliasing settings every renderer reads when it prepares its supersampled target (scale 1..3 and
// multipass level 0..7), the six quality levels the editor chooses from, and the jitter table: per
// multipass level the pass count and the published accumulation-buffer jitter points (level 0: one pass at
// (0, 0)). The editor sets the settings; CD3DRender reads them.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

struct JitterPoint {
  double x = 0, y = 0;
};

constexpr int kMultipassLevels = 8;
// Pass count of a multipass level (0..7): 1, 2, 3, 4, 8, 15, 24, 66; levels outside give 1.
int JitterPassCount(int level);
std::span<const JitterPoint> JitterPoints(int level);

struct AntiAliasSettings {
  std::int32_t scale = 2;      // 1..3; 1 means no supersampling
  std::int32_t multipass = 0;  // 0..7
};

// Process-wide; values outside the ranges are clamped.
AntiAliasSettings GetAntiAliasSettings();
void SetAntiAliasSettings(std::int32_t scale, std::int32_t multipass);

// Quality levels 0..5 as (scale, multipass level); other levels give level 0's pair.
AntiAliasSettings QualityLevelSettings(int level);
void SetQualityLevel(int level);

}  // namespace engine
