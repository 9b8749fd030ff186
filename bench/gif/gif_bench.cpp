// GIF animation benchmark: 100 frames of a 640 x 480 title animation written as an animated GIF with 236
// colours and Floyd-Steinberg dithering, by our writer (box-splitting quantizer on exact colours, our
// LZW coder), by ffmpeg (palettegen + paletteuse, one palette per frame) and by ImageMagick. Every file is decoded
// with giflib and compared with the source frames. Prints seconds, sizes and PSNR; last line
// "ratio: X" = ffmpeg's time / ours (goal >= 1 at a PSNR no lower than ffmpeg's minus 1 dB).
#include <gif_lib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/temp_dir.h"
#include "bench/gif/title_frames.h"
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

struct Row {
  std::string name;
  double seconds = 0;
  std::uintmax_t bytes = 0;
  double db = 0;
};

}  // namespace

int main() {
  const bench::TempDir temp("kx-bench-gif");
  const auto& dir = temp.path();
  std::vector<title::ImageBuffer> frames;
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < kFrames; ++i) {
    frames.push_back(bench::title_frame(kWidth, kHeight, i, kFrames));
    const auto& f = frames.back();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint8_t* p = f.row(y) + 3 * x;
        rgb.insert(rgb.end(), {p[2], p[1], p[0]});
      }
  }
  const auto raw = dir / "frames.rgb";
  bench::write_bytes(raw, rgb.data(), rgb.size());
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  std::vector<Row> rows;

  {
    auto out = dir / "ours.gif";
    editor::writers::GifOptions o;
    o.colours = 236;
    o.dither = 1;
    o.interlace = 0;
    o.delay = 10;
    auto t0 = std::chrono::steady_clock::now();
    bool ok = true;
    for (int i = 0; i < kFrames && ok; ++i) {
      o.frameKind = i == 0 ? 1 : i == kFrames - 1 ? 3 : 2;
      ok = editor::writers::WriteGif(out, o, frames[std::size_t(i)], nullptr) == 1;
    }
    double s = bench::seconds_since(t0);
    if (!ok) std::fprintf(stderr, "our writer failed\n");
    rows.push_back({"ours (median-cut boxes, F-S)", s, std::filesystem::file_size(out), psnr(decode_gif(out), rgb)});
  }
  {
    auto out = dir / "ffmpeg.gif";
    auto t0 = std::chrono::steady_clock::now();
    bool ok = bench::run_quiet({"ffmpeg", "-y", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size,
                                "-r", "10", "-i", raw.string(), "-vf",
                                "split[a][b];[a]palettegen=max_colors=236:stats_mode=single:reserve_transparent=0[p];"
                                "[b][p]paletteuse=dither=floyd_steinberg:new=1",
                                out.string()});
    double s = bench::seconds_since(t0);
    rows.push_back({"ffmpeg palettegen/paletteuse", ok ? s : 0, ok ? std::filesystem::file_size(out) : 0,
                    ok ? psnr(decode_gif(out), rgb) : 0});
  }
  {
    auto out = dir / "magick.gif";
    auto t0 = std::chrono::steady_clock::now();
    bool ok = bench::run_quiet({"convert", "-size", size, "-depth", "8", "rgb:" + raw.string(), "-delay", "10",
                                "-dither", "FloydSteinberg", "-colors", "236", "-loop", "0", out.string()});
    double s = bench::seconds_since(t0);
    rows.push_back({"ImageMagick -colors 236 -dither FloydSteinberg", ok ? s : 0,
                    ok ? std::filesystem::file_size(out) : 0, ok ? psnr(decode_gif(out), rgb) : 0});
  }

  std::printf("%-48s %10s %12s %10s\n", "writer", "seconds", "bytes", "PSNR dB");
  for (const Row& r : rows) std::printf("%-48s %10.3f %12ju %10.2f\n", r.name.c_str(), r.seconds, r.bytes, r.db);
  const double ratio = rows[0].seconds > 0 ? rows[1].seconds / rows[0].seconds : 0;
  std::printf("PSNR ours - ffmpeg: %.2f dB\n", rows[0].db - rows[1].db);
  std::printf("ratio: %.3f\n", ratio);
  return 0;
}
