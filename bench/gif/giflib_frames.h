// The GIF peers' last step: frames already mapped to 8 bits written as a looping animated GIF by giflib.
#pragma once

#include <filesystem>
#include <vector>

#include "bench/palette/clip_frames.h"

namespace bench {

// Every frame full size with its own colour table of 256, `delay` in hundredths of a second. False on failure.
bool write_gif_frames(const std::filesystem::path& path, int width, int height, const std::vector<Mapped>& frames,
                      int delay);

}  // namespace bench
