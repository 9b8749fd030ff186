// The outside check of FLIC files: one table of clips (every kind, odd and even widths, one frame and many,
// each motion) and ffmpeg's FLIC decoder run on a file, which must give exactly the clip's frames and
// palettes. Used by the codec's test and by viohost's, which saves the clips through the plug-in.
#pragma once

#include <filesystem>
#include <span>

#include "plugins/flicplug/tests/flic_fixture.h"

namespace flic::testing {

struct ClipCase {
  const char* name;
  Kind kind;
  int width, height, frames;
  Motion motion;

  Clip make() const { return make_clip(kind, width, height, frames, motion, 7); }
  const char* extension() const { return kind == Kind::Fli ? ".fli" : ".flc"; }
};
std::span<const ClipCase> clip_cases();

// Decodes `file` with ffmpeg into `raw` and checks every frame and palette against the clip (fatal
// failures on the first difference).
void expect_ffmpeg_decodes_to(const std::filesystem::path& file, const std::filesystem::path& raw, const Clip& clip);

}  // namespace flic::testing
