#include <libimagequant.h>
#include <omp.h>

#include <cstdio>
#include <cstdlib>

#include "peers.h"

namespace bench {
namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "libimagequant peer: %s\n", what);
  std::exit(1);
}

std::size_t frame_bytes(const Clip& clip) {
  return 4 * static_cast<std::size_t>(clip.width) * static_cast<std::size_t>(clip.height);
}

std::vector<Mapped> remap_all(const Clip& clip, const std::vector<std::uint8_t>& rgba, liq_attr* attr, liq_result* res,
                              float dithering = 1.0f) {
  liq_set_dithering_level(res, dithering);
  std::vector<Mapped> out;
  for (std::size_t k = 0; k < clip.frames.size(); ++k) {
    liq_image* img = liq_image_create_rgba(attr, rgba.data() + k * frame_bytes(clip), clip.width, clip.height, 0);
    Mapped m;
    m.index_stride = static_cast<std::size_t>(clip.width);
    m.indices.resize(m.index_stride * static_cast<std::size_t>(clip.height));
    if (liq_write_remapped_image(res, img, m.indices.data(), m.indices.size()) != LIQ_OK) fail("remap");
    const liq_palette* p = liq_get_palette(res);
    for (unsigned i = 0; i < p->count; ++i)
      m.palette.insert(m.palette.end(), {p->entries[i].b, p->entries[i].g, p->entries[i].r});
    liq_image_destroy(img);
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> to_rgba(const Clip& clip) {
  std::vector<std::uint8_t> out(frame_bytes(clip) * clip.frames.size());
  std::uint8_t* d = out.data();
  for (const auto& f : clip.frames)
    for (int y = 0; y < clip.height; ++y)
      for (int x = 0; x < clip.width; ++x, d += 4) {
        const std::uint8_t* s =
            f.data() + static_cast<std::size_t>(y) * clip.stride() + 3 * static_cast<std::size_t>(x);
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = 255;
      }
  return out;
}

int liq_threads() { return omp_get_max_threads(); }

std::vector<Mapped> liq_clip_palette(const Clip& clip, const std::vector<std::uint8_t>& rgba, int colours,
                                     const LiqSettings& settings) {
  liq_attr* attr = liq_attr_create();
  liq_set_max_colors(attr, colours);
  if (liq_set_speed(attr, settings.speed) != LIQ_OK ||
      liq_set_min_posterization(attr, settings.posterization) != LIQ_OK)
    fail("settings");
  liq_histogram* hist = liq_histogram_create(attr);
  // The whole clip goes into the histogram as one image, its frames one below the other. Added frame by
  // frame, a histogram that outgrows its entry limit at a later frame is started again from that frame:
  // the frames before it are dropped, and the palette is made for the last frames (the gradients clip
  // lost 9 dB so). One image that outgrows the limit is counted again whole, more coarsely.
  liq_image* img =
      liq_image_create_rgba(attr, rgba.data(), clip.width, clip.height * static_cast<int>(clip.frames.size()), 0);
  if (!img || liq_histogram_add_image(hist, attr, img) != LIQ_OK) fail("histogram");
  liq_image_destroy(img);
  liq_result* res = nullptr;
  if (liq_histogram_quantize(hist, attr, &res) != LIQ_OK) fail("quantize");
  auto out = remap_all(clip, rgba, attr, res, settings.dithering);
  liq_result_destroy(res);
  liq_histogram_destroy(hist);
  liq_attr_destroy(attr);
  return out;
}

std::vector<Mapped> liq_fixed_palette(const Clip& clip, const std::vector<std::uint8_t>& rgba,
                                      const std::vector<std::uint8_t>& palette) {
  liq_attr* attr = liq_attr_create();
  int n = static_cast<int>(palette.size() / 3);
  liq_set_max_colors(attr, n);
  liq_histogram* hist = liq_histogram_create(attr);
  for (int i = 0; i < n; ++i) {
    liq_color c{palette[3 * static_cast<std::size_t>(i) + 2], palette[3 * static_cast<std::size_t>(i) + 1],
                palette[3 * static_cast<std::size_t>(i)], 255};
    liq_histogram_add_fixed_color(hist, c, 0);
  }
  // A histogram of fixed colours alone is refused: add one ordinary colour, which the fixed ones absorb.
  liq_histogram_entry one{{0, 0, 0, 255}, 1};
  if (liq_histogram_add_colors(hist, attr, &one, 1, 0) != LIQ_OK) fail("histogram");
  liq_result* res = nullptr;
  if (liq_histogram_quantize(hist, attr, &res) != LIQ_OK) fail("quantize fixed");
  auto out = remap_all(clip, rgba, attr, res);
  liq_result_destroy(res);
  liq_histogram_destroy(hist);
  liq_attr_destroy(attr);
  return out;
}

}  // namespace bench
