/*
 * Puts the process-wide settings into a known state around each renderer test and turns pictures
 * from one form into another. In memory the pictures share one layout: top-down rows of blue,
 * green, red bytes without padding. surface_bgr produces it from a surface, write_bmp pads and
 * flips it into a bottom-up file, and read_bmp undoes both.
 */
#include "engine/render/tests/render_fixture.h"

#include <cstring>
#include <fstream>

#include "engine/glyph/crt_random.h"
#include "engine/render/antialias_settings.h"
#include "platform/d3d/fault_hook.h"

namespace rendertest {

void RenderTest::SetUp() {
  // A fixed seed makes the triangulation repeat from run to run, which comparisons with stored
  // pictures depend on.
  engine::glyph::crt_pin_seed(12345u);
  engine::SetMessageBoxSink(&boxes);
  engine::SetAntiAliasSettings(1, 0);
  reset_device_list();
  reset_display_settings();
}

void RenderTest::TearDown() {
  // The sink points at a member of this fixture, so it has to be cleared before the fixture is
  // destroyed.
  engine::SetMessageBoxSink(nullptr);
  engine::SetAntiAliasSettings(2, 0);
  engine::glyph::crt_pin_seed(std::nullopt);
  reset_device_list();
  reset_display_settings();
}

// The renderer gets pointers to the fixture's window and record, so it must not outlive the test.
std::unique_ptr<engine::CD3DRender> RenderTest::make(int depth, int w, int h, bool onScreen) {
  return std::make_unique<engine::CD3DRender>(&window, &record, depth, w, h, onScreen);
}

std::vector<std::uint8_t> surface_bgr(const Surface& s, int w, int h) {
  std::vector<std::uint8_t> out(std::size_t(w) * h * 3);
  const ChannelLayout in(s.format());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stepped by the pitch, which may be larger than w pixels need; w and h must lie
      // within the surface.
      const Rgb8 c = in.read(s.bits() + std::size_t(y) * s.pitch() + std::size_t(x) * s.format().bytes_per_pixel());
      std::uint8_t* p = out.data() + (std::size_t(y) * w + x) * 3;
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  return out;
}

int lit_pixels(const std::vector<std::uint8_t>& bgr) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) n += (bgr[i] | bgr[i + 1] | bgr[i + 2]) != 0;
  return n;
}

void write_bmp(const std::filesystem::path& path, int w, int h, const std::vector<std::uint8_t>& bgr) {
  // Rows are padded to a multiple of four bytes: 61 pixels take 183 bytes and a stride of 184.
  const int stride = (w * 3 + 3) & ~3;
  const std::uint32_t image = std::uint32_t(stride * h), file = 54 + image;
  std::vector<std::uint8_t> out(file, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, file);
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(w));
  put32(22, std::uint32_t(h));
  out[26] = 1;
  out[28] = 24;
  put32(34, image);
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[54 + std::size_t(h - 1 - y) * stride], &bgr[std::size_t(y) * w * 3], std::size_t(w) * 3);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

title::ImageBuffer solid_image(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  title::ImageBuffer img;
  EXPECT_TRUE(img.allocate(24, w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.mutable_row(y) + 3 * x;
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  return img;
}

}  // namespace rendertest

namespace rendertest {

bool read_bmp(const std::filesystem::path& path, int& w, int& h, std::vector<std::uint8_t>& bgr) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size test comes first so that the header bytes read here and by get32 exist.
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || d[28] != 24) return false;
  auto get32 = [&](std::size_t at) {
    return std::uint32_t(d[at]) | (std::uint32_t(d[at + 1]) << 8) | (std::uint32_t(d[at + 2]) << 16) |
           (std::uint32_t(d[at + 3]) << 24);
  };
  w = int(get32(18));
  h = int(get32(22));
  const std::uint32_t off = get32(10);
  const std::uint64_t stride = (std::uint64_t(w) * 3 + 3) & ~std::uint64_t{3};
  // A negative height, which marks a top-down file, is refused here; w and h have then been
  // written, but bgr is untouched.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || off + stride * std::uint64_t(h) > d.size()) return false;
  bgr.assign(std::size_t(w) * h * 3, 0);
  for (int y = 0; y < h; ++y)
    std::memcpy(&bgr[std::size_t(y) * w * 3], &d[off + std::size_t(h - 1 - y) * stride], std::size_t(w) * 3);
  return true;
}

}  // namespace rendertest
