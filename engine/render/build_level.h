// How much of a title's mesh a rebuild redoes (title::BuildLevel, named here as the engine's), and the
// character's rebuild stage of the levels that keep the outlines.
#pragma once

#include "engine/glyph/d3d_font.h"
#include "title/scene_update.h"

namespace engine {

using title::BuildLevel;
using enum title::BuildLevel;

// The character's rebuild stage of a level that keeps the outlines.
constexpr int rebuild_stage(BuildLevel level) { return level - kBuildFromFlatten; }
static_assert(rebuild_stage(kBuildFromFlatten) == glyph::kStageFlatten);
static_assert(rebuild_stage(kBuildFromBevel) == glyph::kStageBevel);
static_assert(rebuild_stage(kBuildFromExtrusion) == glyph::kStageExtrusion);

}  // namespace engine
