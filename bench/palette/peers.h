// The peers of the palette benchmark, run in process on the same frames.
#pragma once

#include <vector>

#include "clip_frames.h"

namespace bench {

// FFmpeg: palettegen (236 colours, whole clip) and paletteuse with Floyd-Steinberg dithering.
std::vector<Mapped> ffmpeg_clip_palette(const Clip& clip, int colours);
// FFmpeg: paletteuse with a given palette (blue, green, red triples, at most 256).
std::vector<Mapped> ffmpeg_fixed_palette(const Clip& clip, const std::vector<std::uint8_t>& palette);
// FFmpeg: a palette of `colours` for each frame alone (palettegen stats_mode=single), each frame mapped with
// its own (paletteuse new=1) and Floyd-Steinberg dithering, as an animated GIF is made one frame at a time.
std::vector<Mapped> ffmpeg_frame_palettes(const Clip& clip, int colours);
// libimagequant: one histogram over the clip, quantized to `colours`, each frame remapped with dithering.
std::vector<Mapped> liq_clip_palette(const Clip& clip, const std::vector<std::vector<std::uint8_t>>& rgba, int colours);
// libimagequant: the given palette as fixed colours, each frame remapped with dithering.
std::vector<Mapped> liq_fixed_palette(const Clip& clip, const std::vector<std::vector<std::uint8_t>>& rgba,
                                      const std::vector<std::uint8_t>& palette);
// The peers' input formats, made before timing starts.
std::vector<std::vector<std::uint8_t>> to_rgba(const Clip& clip);

}  // namespace bench
