// Files written by the FLIC coders, decoded by ffmpeg's FLIC decoder: the frames and palettes must be exactly
// those the writer was given.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/test_support.h"
#include "plugins/flicplug/tests/flic_fixture.h"

namespace flic::testing {
namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Case {
  const char* name;
  Kind kind;
  int width, height, frames;
  Motion motion;
};

const Case kCases[] = {
    {"fli_static", Kind::Fli, 320, 200, 6, Motion::Static},
    {"fli_panning", Kind::Fli, 320, 200, 8, Motion::Panning},
    {"fli_noisy", Kind::Fli, 320, 200, 4, Motion::Noisy},
    {"fli_sprite", Kind::Fli, 320, 200, 40, Motion::Sprite},
    {"flc_sprite_odd", Kind::Flc, 63, 30, 12, Motion::Sprite},
    {"flc_sprite_even", Kind::Flc, 64, 30, 12, Motion::Sprite},
    {"flx_sprite_odd", Kind::Flx, 63, 30, 12, Motion::Sprite},
    {"fli_one_frame", Kind::Fli, 320, 200, 1, Motion::Panning},
    {"flc_static_even", Kind::Flc, 64, 40, 6, Motion::Static},
    {"flc_panning_even", Kind::Flc, 96, 50, 10, Motion::Panning},
    {"flc_panning_odd", Kind::Flc, 97, 51, 10, Motion::Panning},
    {"flc_noisy_odd", Kind::Flc, 33, 21, 5, Motion::Noisy},
    {"flc_one_frame_odd", Kind::Flc, 35, 9, 1, Motion::Static},
    {"flc_width_322", Kind::Flc, 322, 12, 3, Motion::Noisy},
    {"flx_static_even", Kind::Flx, 64, 40, 6, Motion::Static},
    {"flx_panning_odd", Kind::Flx, 65, 33, 10, Motion::Panning},
    {"flx_noisy_even", Kind::Flx, 40, 30, 4, Motion::Noisy},
    {"flx_one_frame_odd", Kind::Flx, 7, 5, 1, Motion::Panning},
};

TEST(FlicFfmpeg, DecodesToTheFramesWritten) {
  ASSERT_TRUE(kx::testing::have_program("ffmpeg"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Clip clip = make_clip(c.kind, c.width, c.height, c.frames, c.motion, 7);
    auto file = write_flic(clip);
    auto in = kx::testing::output_path(std::string(c.name) + (c.kind == Kind::Fli ? ".fli" : ".flc"));
    auto out = kx::testing::output_path(std::string(c.name) + ".raw");
    { std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size()); }
    const bool pal = c.kind != Kind::Flx;
    auto r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-i", in.string(), "-fps_mode", "passthrough", "-f",
                               "rawvideo", "-pix_fmt", pal ? "pal8" : "rgb555le", out.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto raw = read_file(out);
    const std::size_t pixels = static_cast<std::size_t>(c.width) * c.height * (pal ? 1 : 2);
    const std::size_t per_frame = pixels + (pal ? 1024 : 0);
    ASSERT_EQ(raw.size(), per_frame * c.frames);
    for (int f = 0; f < c.frames; ++f) {
      SCOPED_TRACE(f);
      const std::uint8_t* got = raw.data() + per_frame * f;
      auto want = top_down_pixels(clip.frames[f], c.width, c.height, clip.pixel_bytes());
      ASSERT_EQ(std::vector<std::uint8_t>(got, got + pixels), want);
      if (pal) {
        // ffmpeg's palette: 256 native 32-bit ARGB words, i.e. blue, green, red, alpha bytes.
        for (int i = 0; i < 256; ++i) {
          const std::uint8_t* q = got + pixels + 4 * i;
          ASSERT_EQ(q[0], clip.tables[f][4 * i]) << "entry " << i;
          ASSERT_EQ(q[1], clip.tables[f][4 * i + 1]) << "entry " << i;
          ASSERT_EQ(q[2], clip.tables[f][4 * i + 2]) << "entry " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace flic::testing
