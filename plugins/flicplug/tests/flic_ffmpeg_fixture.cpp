/*
 * Supplies the clips for the ffmpeg check and compares ffmpeg's raw output with the clip a file
 * was made from. A caller takes a case, builds its clip, writes the FLIC file and passes both to
 * expect_ffmpeg_decodes_to(), which runs the program, checks the total size and then goes through
 * pixels and palettes frame by frame. The comparison is byte for byte, without tolerance.
 */
#include "plugins/flicplug/tests/flic_ffmpeg_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/testing/test_support.h"

namespace flic::testing {

std::span<const ClipCase> clip_cases() {
  // Static storage keeps the returned span valid after the call. The names become output file
  // names, so they must stay unique. The 40 frames of fli_sprite let the box reach the right edge:
  // in frame 35 it starts at column 35 * 9 - 4 = 311 and is cut at 319.
  static const ClipCase cases[] = {
      {"fli_static", Kind::Fli, 320, 200, 6, Motion::Static},
      {"fli_panning", Kind::Fli, 320, 200, 8, Motion::Panning},
      {"fli_noisy", Kind::Fli, 320, 200, 4, Motion::Noisy},
      {"fli_sprite", Kind::Fli, 320, 200, 40, Motion::Sprite},
      {"fli_one_frame", Kind::Fli, 320, 200, 1, Motion::Panning},
      {"flc_static_odd", Kind::Flc, 45, 21, 4, Motion::Static},
      {"flc_static_even", Kind::Flc, 64, 40, 6, Motion::Static},
      {"flc_panning_even", Kind::Flc, 96, 50, 10, Motion::Panning},
      {"flc_panning_odd", Kind::Flc, 97, 51, 10, Motion::Panning},
      {"flc_noisy_odd", Kind::Flc, 33, 21, 5, Motion::Noisy},
      {"flc_sprite_odd", Kind::Flc, 63, 30, 12, Motion::Sprite},
      {"flc_sprite_even", Kind::Flc, 64, 30, 12, Motion::Sprite},
      {"flc_one_frame_even", Kind::Flc, 20, 10, 1, Motion::Noisy},
      {"flc_one_frame_odd", Kind::Flc, 35, 9, 1, Motion::Static},
      {"flc_width_322", Kind::Flc, 322, 12, 3, Motion::Noisy},
      {"flx_static_even", Kind::Flx, 64, 40, 6, Motion::Static},
      {"flx_panning_odd", Kind::Flx, 65, 33, 10, Motion::Panning},
      {"flx_noisy_odd", Kind::Flx, 17, 9, 3, Motion::Noisy},
      {"flx_noisy_even", Kind::Flx, 40, 30, 4, Motion::Noisy},
      {"flx_sprite_odd", Kind::Flx, 63, 30, 12, Motion::Sprite},
      {"flx_sprite_even", Kind::Flx, 48, 30, 8, Motion::Sprite},
      {"flx_one_frame_odd", Kind::Flx, 7, 5, 1, Motion::Panning},
  };
  return cases;
}

void expect_ffmpeg_decodes_to(const std::filesystem::path& file, const std::filesystem::path& raw, const Clip& clip) {
  const bool pal = clip.kind != Kind::Flx;
  // Passthrough keeps ffmpeg from dropping or repeating frames to even out the timing, which would
  // upset the size check below. The -y option lets it replace the raw file of an earlier run.
  auto r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-i", file.string(), "-fps_mode", "passthrough", "-f",
                             "rawvideo", "-pix_fmt", pal ? "pal8" : "rgb555le", raw.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(raw, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t pixels = static_cast<std::size_t>(clip.width) * clip.height * clip.pixel_bytes();
  // Raw pal8 output puts a 1024-byte palette after the pixels of each frame, and lines have no
  // padding. A 45 x 21 FLC clip gives 945 + 1024 = 1969 bytes per frame.
  const std::size_t per_frame = pixels + (pal ? 1024 : 0);
  // This has to be fatal, because the loop below reads through plain pointers and relies on the
  // full size.
  ASSERT_EQ(bytes.size(), per_frame * clip.frames.size());
  for (std::size_t f = 0; f < clip.frames.size(); ++f) {
    SCOPED_TRACE(f);
    const std::uint8_t* got = bytes.data() + per_frame * f;
    ASSERT_EQ(std::vector<std::uint8_t>(got, got + pixels),
              top_down_pixels(clip.frames[f], clip.width, clip.height, clip.pixel_bytes()));
    // 16-bit clips have no colour tables, so clip.tables must not be indexed for them. For the
    // others the fourth byte is left out: ffmpeg keeps alpha there, the clip a zero.
    if (!pal) continue;
    // ffmpeg's palette: 256 native 32-bit ARGB words, i.e. blue, green, red, alpha bytes.
    for (int e = 0; e < 256; ++e)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(got[pixels + 4 * e + c], clip.tables[f][4 * e + c]) << "entry " << e;
  }
}

}  // namespace flic::testing
