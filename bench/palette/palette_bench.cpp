// Palette benchmark: three generated 640x480 clips of 30 frames; (a) the fixed 6-6-6 palette with
// diffusion and (b) the 236-colour octree palette with octree diffusion, each against FFmpeg's
// palettegen/paletteuse and libimagequant on the same frames. Prints time per frame and PSNR, then
// "ratio: X" = the fastest peer's total time for (b) / ours.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "clip_frames.h"
#include "palette/pal_api.h"
#include "peers.h"
#include "platform/win/win_records.h"

using namespace bench;

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 30, kRuns = 2;

struct Packed {
  std::vector<std::vector<std::uint8_t>> dibs;
};

LONG deliver(std::intptr_t user, LONG index, const BYTE** dib) {
  auto* p = reinterpret_cast<Packed*>(user);
  if (index < 0 || static_cast<std::size_t>(index) >= p->dibs.size()) return 0;
  *dib = p->dibs[static_cast<std::size_t>(index)].data();
  return 1;
}

BITMAPINFOHEADER header_of(const Clip& clip) {
  BITMAPINFOHEADER h;
  h.biWidth = clip.width;
  h.biHeight = clip.height;
  h.biBitCount = 24;
  return h;
}

std::vector<Mapped> ours_fixed(const Clip& clip) {
  BITMAPINFO bi{};
  pal_GetCommPal(&bi, 1);
  BITMAPINFOHEADER h = header_of(clip);
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 216; ++i) palette.insert(palette.end(), {bi.bmiColors[i].rgbBlue, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbRed});
  std::vector<Mapped> out;
  for (const auto& f : clip.frames) {
    Mapped m;
    m.index_stride = (static_cast<std::size_t>(clip.width) + 3) & ~std::size_t{3};
    m.indices.resize(m.index_stride * static_cast<std::size_t>(clip.height));
    if (pal_GetDiffusionData(f.data(), &h, m.indices.data(), 1) != 1) std::abort();
    m.palette = palette;
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<Mapped> ours_octree(const Clip& clip, Packed& packed) {
  BITMAPINFOHEADER h = header_of(clip);
  if (pal_CreateNodeHeap() != 1) std::abort();
  BITMAPINFO bi{};
  if (pal_GetOTCommPal(&bi, 0, static_cast<LONG>(clip.frames.size()) - 1, -1, reinterpret_cast<std::intptr_t>(&packed),
                       &deliver) != 235)
    std::abort();
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 236; ++i) palette.insert(palette.end(), {bi.bmiColors[i].rgbBlue, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbRed});
  std::vector<Mapped> out;
  for (const auto& f : clip.frames) {
    Mapped m;
    m.index_stride = (static_cast<std::size_t>(clip.width) + 3) & ~std::size_t{3};
    m.indices.resize(m.index_stride * static_cast<std::size_t>(clip.height));
    if (pal_GetOTDiffusionData(f.data(), &h, m.indices.data()) != 1) std::abort();
    m.palette = palette;
    out.push_back(std::move(m));
  }
  pal_FreeNodeHeap();
  return out;
}

struct Result {
  double seconds = 1e300;
  double psnr = 0;
};

Result measure(const Clip& clip, const std::function<std::vector<Mapped>()>& run) {
  Result r;
  std::vector<Mapped> mapped;
  for (int i = 0; i < kRuns; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    mapped = run();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.seconds = std::min(r.seconds, s);
  }
  r.psnr = psnr(clip, mapped);
  return r;
}

void row(const Clip& clip, const char* path, const char* who, const Result& r) {
  std::printf("%-10s %-14s %-22s %9.2f %8.2f\n", clip.name.c_str(), path, who,
              1000.0 * r.seconds / static_cast<double>(clip.frames.size()), r.psnr);
}

}  // namespace

int main() {
  std::printf("%-10s %-14s %-22s %9s %8s\n", "clip", "path", "contender", "ms/frame", "PSNR dB");
  double ours_b = 0, ffmpeg_b = 0, liq_b = 0;
  for (int kind = 0; kind < 3; ++kind) {
    Clip clip = make_clip(kind, kWidth, kHeight, kFrames);
    auto rgba = to_rgba(clip);
    Packed packed;
    for (const auto& f : clip.frames) {
      std::vector<std::uint8_t> dib;
      platform::win::encode(dib, header_of(clip));
      dib.insert(dib.end(), f.begin(), f.end());
      packed.dibs.push_back(std::move(dib));
    }
    BITMAPINFO bi{};
    pal_GetCommPal(&bi, 1);
    std::vector<std::uint8_t> fixed;
    for (int i = 0; i < 216; ++i) fixed.insert(fixed.end(), {bi.bmiColors[i].rgbBlue, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbRed});

    row(clip, "(a) fixed 666", "PAL", measure(clip, [&] { return ours_fixed(clip); }));
    row(clip, "(a) fixed 666", "ffmpeg paletteuse", measure(clip, [&] { return ffmpeg_fixed_palette(clip, fixed); }));
    row(clip, "(a) fixed 666", "libimagequant", measure(clip, [&] { return liq_fixed_palette(clip, rgba, fixed); }));
    Result o = measure(clip, [&] { return ours_octree(clip, packed); });
    Result f = measure(clip, [&] { return ffmpeg_clip_palette(clip, 236); });
    Result l = measure(clip, [&] { return liq_clip_palette(clip, rgba, 236); });
    row(clip, "(b) octree 236", "PAL", o);
    row(clip, "(b) octree 236", "ffmpeg palettegen+use", f);
    row(clip, "(b) octree 236", "libimagequant", l);
    std::printf("%-10s (b) fastest peer / PAL: %.2f\n", clip.name.c_str(), std::min(f.seconds, l.seconds) / o.seconds);
    ours_b += o.seconds;
    ffmpeg_b += f.seconds;
    liq_b += l.seconds;
  }
  double fastest_peer = std::min(ffmpeg_b, liq_b);
  std::printf("(b) totals: PAL %.3f s, ffmpeg %.3f s, libimagequant %.3f s\n", ours_b, ffmpeg_b, liq_b);
  std::printf("ratio: %.2f\n", fastest_peer / ours_b);
  return 0;
}
