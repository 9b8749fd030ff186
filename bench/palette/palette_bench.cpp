// Palette benchmark: three generated 640x480 clips of 30 frames; (a) the fixed 6-6-6 palette with
// diffusion and (b) the 236-colour octree palette with octree diffusion, each against FFmpeg's
// palettegen/paletteuse and libimagequant, in process on the same frames. Contenders run in interleaved
// rounds; a time is the median round. Prints time per frame and PSNR of every contender, and per clip the
// time for (b) of the fastest peer whose PSNR is at least ours over ours, both PSNRs beside it (when every
// peer is below our PSNR, the fastest peer). "ratio: X" is the smallest of those per-clip ratios, so no one
// clip where a peer is slow decides it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "bench/common/interleaved.h"
#include "clip_frames.h"
#include "palette/pal_api.h"
#include "peers.h"
#include "platform/win/win_records.h"

using namespace bench;

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 30, kRounds = 5;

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
  for (int i = 0; i < 216; ++i)
    palette.insert(palette.end(), {bi.bmiColors[i].rgbBlue, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbRed});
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
  for (int i = 0; i < 236; ++i)
    palette.insert(palette.end(), {bi.bmiColors[i].rgbBlue, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbRed});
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
  double seconds = 0;
  double psnr = 0;
};

using Run = std::function<std::vector<Mapped>()>;

// The contenders of one path on one clip, interleaved; PSNR of each one's last output.
std::vector<Result> measure(const Clip& clip, const std::vector<Run>& runs) {
  std::vector<std::vector<Mapped>> last(runs.size());
  Interleaved t(runs.size());
  std::vector<std::function<void()>> fns;
  for (std::size_t i = 0; i < runs.size(); ++i) fns.push_back([&, i] { last[i] = runs[i](); });
  t.run_all(kRounds, fns);
  std::vector<Result> out;
  for (std::size_t i = 0; i < runs.size(); ++i) out.push_back({t.median(i) / 1000.0, psnr(clip, last[i])});
  return out;
}

void row(const Clip& clip, const char* path, const char* who, const Result& r) {
  std::printf("%-10s %-14s %-22s %9.2f %8.2f\n", clip.name.c_str(), path, who,
              1000.0 * r.seconds / static_cast<double>(clip.frames.size()), r.psnr);
}

}  // namespace

int main() {
  std::printf("%-10s %-14s %-22s %9s %8s\n", "clip", "path", "contender", "ms/frame", "PSNR dB");
  double worst = 1e300;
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
    for (int i = 0; i < 216; ++i)
      fixed.insert(fixed.end(), {bi.bmiColors[i].rgbBlue, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbRed});

    const auto a = measure(clip, {[&] { return ours_fixed(clip); }, [&] { return ffmpeg_fixed_palette(clip, fixed); },
                                  [&] { return liq_fixed_palette(clip, rgba, fixed); }});
    row(clip, "(a) fixed 666", "PAL", a[0]);
    row(clip, "(a) fixed 666", "ffmpeg paletteuse", a[1]);
    row(clip, "(a) fixed 666", "libimagequant", a[2]);
    const auto b =
        measure(clip, {[&] { return ours_octree(clip, packed); }, [&] { return ffmpeg_clip_palette(clip, 236); },
                       [&] { return liq_clip_palette(clip, rgba, 236); }});
    row(clip, "(b) octree 236", "PAL", b[0]);
    row(clip, "(b) octree 236", "ffmpeg palettegen+use", b[1]);
    row(clip, "(b) octree 236", "libimagequant", b[2]);
    // A faster peer of worse quality does not count: it is compared only when no peer reaches ours.
    const char* names[] = {"", "ffmpeg", "libimagequant"};
    std::size_t peer = 0;
    for (std::size_t i = 1; i < b.size(); ++i)
      if (b[i].psnr >= b[0].psnr && (peer == 0 || b[i].seconds < b[peer].seconds)) peer = i;
    const bool as_good = peer != 0;
    if (!as_good) peer = b[1].seconds < b[2].seconds ? 1 : 2;
    const double r = b[peer].seconds / b[0].seconds;
    std::printf("%-10s (b) %s (%s) / PAL: %.2f   PSNR PAL %.2f dB, peer %.2f dB\n", clip.name.c_str(),
                as_good ? "fastest peer at least as good" : "fastest peer, none as good", names[peer], r, b[0].psnr,
                b[peer].psnr);
    worst = std::min(worst, r);
  }
  std::printf("ratio: %.2f\n", worst);
  return 0;
}
