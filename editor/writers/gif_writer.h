// GIF87a/GIF89a output of rendered titles: a single picture, or an animation written frame by frame into
// one open file (first frame: header, global table, looping block; later frames: local tables; the last
// frame: the trailer). Colours are reduced per picture by a median-cut quantizer with optional
// Floyd-Steinberg dithering (gif_quantize.cpp); a coverage mask makes uncovered pixels transparent. Called by the title
// view's GIF and GIF animation exports.
//
//   GifOptions o; o.frameKind = 1; WriteGif(path, o, frame0, &mask0);   // file stays open in o.file
//   o.frameKind = 2; WriteGif(path, o, frame1, &mask1); ... o.frameKind = 3; WriteGif(...);  // closed
// If the caller stops early, FinishGif (or destroying the options) ends the file as a valid animation.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "title/image_buffer.h"

namespace editor::writers {

class GifOutput;  // the open file of an animation

struct GifOptions {
  std::int32_t interlace = 0;
  std::int32_t dither = 1;
  std::int32_t colours = 236;       // 16..256, including the transparent entry
  std::int32_t transparency = 0;    // the dialog's choice; the writer goes by the presence of a mask
  std::int32_t frameKind = 0;       // 0 single image, 1 first, 2 middle, 3 last frame
  std::int32_t delay = 10;          // 1/100 s
  std::shared_ptr<GifOutput> file;  // kept open from the first to the last frame

  GifOptions();
  ~GifOptions();
  GifOptions(GifOptions&&) noexcept;
  GifOptions& operator=(GifOptions&&) noexcept;
};

// One picture reduced to a palette: indices top-down, palette red, green, blue.
struct GifQuantized {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> indices;
  std::vector<std::array<std::uint8_t, 3>> palette;  // the colours the quantizer chose (n)
  int transparentIndex = -1;                         // n when a mask was given
};

// Colour reduction as WriteGif does it: at most `colours` entries including the transparent one; false on
// bad input or when memory runs out.
bool QuantizeForGif(const title::ImageBuffer& colour, const title::ImageBuffer* mask, int colours, bool dither,
                    GifQuantized& out);

// 1 on success, 0 on failure (colour image not 24 bits, mask not 8 bits of the same size, more than 256
// entries, library or memory errors, open or write errors). After kinds 1 and 2 the file stays open in
// options.file; after kinds 0 and 3, and after any failure, it is closed and options.file cleared. A
// failed file never replaces an existing one.
int WriteGif(const std::filesystem::path& path, GifOptions& options, const title::ImageBuffer& colour,
             const title::ImageBuffer* mask);

// Ends an animation that is still open (writes the trailer, closes and puts the file in place).
// 1 when there was nothing open or the file was finished, 0 when finishing it failed.
int FinishGif(GifOptions& options);

}  // namespace editor::writers
