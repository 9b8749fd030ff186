// How much of a title's mesh a rebuild redoes, from everything to the extrusion alone. The editor's
// commands, undo, presets and thumbnails name a level; the mesh layout turns the levels that keep the
// outlines into the character's rebuild stage.
#pragma once

#include "engine/glyph/d3d_font.h"

namespace engine {

enum BuildLevel : int {
  kBuildNewCells = 0,      // new text: the character cells are made again
  kBuildGlyphs = 1,        // new face or style: every glyph is read again
  kBuildFromFlatten = 2,   // same outlines, new curve steps
  kBuildFromBevel = 3,     // same outlines, new bevel
  kBuildFromExtrusion = 4  // same bevel, new depth
};

// The character's rebuild stage of a level that keeps the outlines.
constexpr int rebuild_stage(int level) { return level - kBuildFromFlatten; }
static_assert(rebuild_stage(kBuildFromFlatten) == glyph::kStageFlatten);
static_assert(rebuild_stage(kBuildFromBevel) == glyph::kStageBevel);
static_assert(rebuild_stage(kBuildFromExtrusion) == glyph::kStageExtrusion);

}  // namespace engine
