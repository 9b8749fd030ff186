// GIF animation benchmark: 100 frames of a 640 x 480 title animation, in memory, written as an animated GIF
// with 236 colours and Floyd-Steinberg dithering, one palette per frame, by our writer (box-splitting
// quantizer on exact colours, our LZW coder) and by the peer in process: libavfilter's palettegen
// (stats_mode=single) + paletteuse, then giflib's encoder. (libimagequant with giflib was tried as a second
// peer: 7x the peer's time at a lower PSNR.) Interleaved rounds, median times. Both files are decoded with
// giflib and compared with the source frames. Prints seconds, sizes and PSNR; last line "ratio: X" = the
// peer's time over ours. The run fails when our PSNR is more than 0.5 dB below the peer's.
#include <gif_lib.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "bench/common/temp_dir.h"
#include "bench/gif/giflib_frames.h"
#include "bench/gif/title_frames.h"
#include "bench/palette/peers.h"
#include "editor/writers/gif_writer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 100;

// Decodes every frame onto a canvas (disposal and transparency honoured) as red, green, blue.
std::vector<std::vector<std::uint8_t>> decode_gif(const std::filesystem::path& path) {
  std::vector<std::vector<std::uint8_t>> frames;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return frames;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return frames;
  }
  std::vector<std::uint8_t> canvas(std::size_t(gif->SWidth) * std::size_t(gif->SHeight) * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& im = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = im.ImageDesc;
    std::vector<std::uint8_t> before = canvas;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        int c = im.RasterBits[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
        if (c == gcb.TransparentColor || map == nullptr || c >= map->ColorCount) continue;
        std::size_t at = (std::size_t(d.Top + y) * std::size_t(gif->SWidth) + std::size_t(d.Left + x)) * 3;
        if (at + 2 >= canvas.size()) continue;
        canvas[at] = map->Colors[c].Red;
        canvas[at + 1] = map->Colors[c].Green;
        canvas[at + 2] = map->Colors[c].Blue;
      }
    frames.push_back(canvas);
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) canvas = before;
    if (gcb.DisposalMode == DISPOSE_BACKGROUND)
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
          std::size_t at = (std::size_t(d.Top + y) * std::size_t(gif->SWidth) + std::size_t(d.Left + x)) * 3;
          if (at + 2 < canvas.size()) canvas[at] = canvas[at + 1] = canvas[at + 2] = 0;
        }
  }
  DGifCloseFile(gif, &error);
  return frames;
}

double psnr(const std::vector<std::vector<std::uint8_t>>& decoded, const std::vector<std::uint8_t>& source_rgb) {
  const std::size_t frame = std::size_t(kWidth) * kHeight * 3;
  if (decoded.size() != kFrames) return 0.0;
  double sum = 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i].size() != frame) return 0.0;
    for (std::size_t k = 0; k < frame; ++k) {
      double e = double(decoded[i][k]) - double(source_rgb[i * frame + k]);
      sum += e * e;
    }
  }
  double mse = sum / double(frame * decoded.size());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

bool write_ours(const std::filesystem::path& out, const std::vector<title::ImageBuffer>& frames) {
  editor::writers::GifOptions o;
  o.colours = 236;
  o.dither = 1;
  o.interlace = 0;
  o.delay = 10;
  for (int i = 0; i < kFrames; ++i) {
    o.frameKind = i == 0 ? 1 : i == kFrames - 1 ? 3 : 2;
    if (editor::writers::WriteGif(out, o, frames[std::size_t(i)], nullptr) != 1) return false;
  }
  return true;
}

}  // namespace

int main() {
  const bench::TempDir temp("kx-bench-gif");
  const auto& dir = temp.path();
  std::vector<title::ImageBuffer> frames;
  std::vector<std::uint8_t> rgb;
  bench::Clip clip;  // the same frames as the peers take them: blue, green, red rows top-down
  clip.name = "title";
  clip.width = kWidth;
  clip.height = kHeight;
  for (int i = 0; i < kFrames; ++i) {
    frames.push_back(bench::title_frame(kWidth, kHeight, i, kFrames));
    const auto& f = frames.back();
    std::vector<std::uint8_t> bgr(clip.stride() * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      const std::uint8_t* p = f.row(y);
      std::copy_n(p, 3 * kWidth, bgr.data() + clip.stride() * std::size_t(y));
      for (int x = 0; x < kWidth; ++x) rgb.insert(rgb.end(), {p[3 * x + 2], p[3 * x + 1], p[3 * x]});
    }
    clip.frames.push_back(std::move(bgr));
  }
  const char* names[] = {"ours (median-cut boxes, F-S)", "libavfilter palettegen/paletteuse + giflib"};
  const std::filesystem::path files[] = {dir / "ours.gif", dir / "ffmpeg.gif"};
  bool ok = true;
  bench::Interleaved t(2);
  t.run(
      5, [&] { ok = write_ours(files[0], frames) && ok; },
      [&] {
        ok = bench::write_gif_frames(files[1], kWidth, kHeight, bench::ffmpeg_frame_palettes(clip, 236), 10) && ok;
      });
  if (!ok) {
    std::fprintf(stderr, "a writer failed\n");
    return 1;
  }
  double db[2], seconds[2];
  std::printf("%-48s %10s %12s %10s\n", "writer (median of interleaved rounds)", "seconds", "bytes", "PSNR dB");
  for (int i = 0; i < 2; ++i) {
    seconds[i] = t.median(std::size_t(i)) / 1000;
    db[i] = psnr(decode_gif(files[i]), rgb);
    std::printf("%-48s %10.3f %12ju %10.2f\n", names[i], seconds[i],
                std::uintmax_t(std::filesystem::file_size(files[i])), db[i]);
  }
  std::printf("PSNR ours %.2f dB, peer %.2f dB (ours - peer %.2f dB, least allowed -0.50)\n", db[0], db[1],
              db[0] - db[1]);
  if (db[0] < db[1] - 0.5) {
    std::fprintf(stderr, "our PSNR is more than 0.5 dB below the peer's\n");
    return 1;
  }
  std::printf("ratio: %.3f\n", seconds[1] / seconds[0]);
  return 0;
}
