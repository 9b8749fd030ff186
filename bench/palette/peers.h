// The peers of the palette benchmark, run in process on the same frames.
#pragma once

#include <string>
#include <vector>

#include "clip_frames.h"

namespace bench {

// FFmpeg: palettegen (`colours`, whole clip) and paletteuse with `dither`, paletteuse's dither option
// ("floyd_steinberg", "sierra2_4a", "bayer:bayer_scale=2", "none", ...).
std::vector<Mapped> ffmpeg_clip_palette(const Clip& clip, int colours, const std::string& dither);
// FFmpeg: paletteuse with a given palette (blue, green, red triples, at most 256) and `dither`.
std::vector<Mapped> ffmpeg_fixed_palette(const Clip& clip, const std::vector<std::uint8_t>& palette,
                                         const std::string& dither = "floyd_steinberg");
// FFmpeg: a palette of `colours` for each frame alone (palettegen stats_mode=single), each frame mapped with
// its own (paletteuse new=1) and Floyd-Steinberg dithering, as an animated GIF is made one frame at a time.
std::vector<Mapped> ffmpeg_frame_palettes(const Clip& clip, int colours);
// libimagequant's settings: speed 1 (best) to 10 (fastest), the bits it may drop from each channel
// (posterization, 0 to 4) and the dithering level (0 none to 1 full).
struct LiqSettings {
  int speed = 4;
  int posterization = 0;
  float dithering = 1.0f;
};
// libimagequant: one histogram over the clip, quantized to `colours`, each frame remapped. `rgba` is the
// clip as to_rgba() gives it.
std::vector<Mapped> liq_clip_palette(const Clip& clip, const std::vector<std::uint8_t>& rgba, int colours,
                                     const LiqSettings& settings = {});
// libimagequant: the given palette as fixed colours, each frame remapped with dithering.
std::vector<Mapped> liq_fixed_palette(const Clip& clip, const std::vector<std::uint8_t>& rgba,
                                      const std::vector<std::uint8_t>& palette);
// ImageMagick's octree (QuantizeImages): one palette of `colours` for the whole clip, the tree `tree_depth`
// levels deep (0: ImageMagick's own choice), each frame mapped with Floyd-Steinberg dithering or none.
std::vector<Mapped> magick_clip_palette(const Clip& clip, int colours, int tree_depth, bool dither);
// The threads ImageMagick runs (OpenMP).
int magick_threads();
// The threads libimagequant runs (OpenMP; 1 when it is built without).
int liq_threads();
// The peers' input formats, made before timing starts: the clip's frames in red, green, blue, alpha, one
// after the other in one block.
std::vector<std::uint8_t> to_rgba(const Clip& clip);

}  // namespace bench
