// Palette benchmark: three generated 640x480 clips of 30 frames; (a) the fixed 6-6-6 palette with
// diffusion and (b) the 236-colour common palette of the clip with diffusion, in process on the same
// frames. (a): PAL against FFmpeg's paletteuse and libimagequant with the same fixed palette. (b): PAL's
// octree (the tree six levels deep, 235 leaves, each frame mapped by walking the tree with error
// diffusion) against a peer of the same kind, ImageMagick's octree (QuantizeImages, one colour map for the
// clip, Floyd-Steinberg), and against FFmpeg's palettegen/paletteuse and libimagequant (one histogram of the
// whole clip), each at its best setting for the same task (the highest PSNR of its error-diffusing settings,
// from a sweep made before timing) and at the setting whose PSNR is nearest ours. The first lines say whether PAL's
// octree is below every peer's best setting on every clip, with the figures. Contenders take turns in a balanced order
// (in (b) ours and each peer setting in pairs); a time is the median run. Every line gives time per frame, PSNR and the
// threads the contender runs (the peers' OpenMP threads; PAL runs on one). A speed ratio is printed only against a peer
// whose PSNR is within 0.5 dB of ours. "ratio: X" is the smallest of the per-clip ratios of the fastest such peer over
// ours, so no one clip where a peer is slow decides it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "bench/common/interleaved.h"
#include "clip_frames.h"
#include "palette/pal_api.h"
#include "peers.h"
#include "platform/win/win_records.h"

using namespace bench;

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 30, kRounds = 5;
// Runs of each of ours and a peer in (b): FFmpeg's palettegen takes some 20 s over the gradients clip.
constexpr int kPairRounds = 3;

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

void row(const Clip& clip, const char* path, const std::string& who, int threads, const Result& r) {
  std::printf("%-10s %-14s %-44s %7d %9.2f %8.2f\n", clip.name.c_str(), path, who.c_str(), threads,
              1000.0 * r.seconds / static_cast<double>(clip.frames.size()), r.psnr);
}

// One setting of a peer: its name on the line, its threads, its run, and the PSNR a run gives.
struct Setting {
  std::string name;
  int threads;
  Run run;
  bool diffuses = true;  // diffuses the error, as PAL does: the same task (ordered dither does not)
  double psnr = 0;
};

// Of a peer's settings (their PSNR known), the one nearest `target`.
std::size_t nearest(const std::vector<Setting>& settings, double target) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < settings.size(); ++i)
    if (std::fabs(settings[i].psnr - target) < std::fabs(settings[best].psnr - target)) best = i;
  return best;
}

// Ours and one peer setting in turn; the two median times.
std::pair<double, double> against(const Run& ours, const Run& peer) {
  Interleaved t(2);
  t.run(
      kPairRounds, [&] { ours(); }, [&] { peer(); });
  return {t.median(0) / 1000.0, t.median(1) / 1000.0};
}

constexpr double kSameQualityDb = 0.5;

// One clip and everything its runs need, made before any timing: the frames, the packed DIBs PAL reads,
// the peers' input, the fixed palette, and the PSNR of ours and of every peer setting from one untimed run.
struct ClipWork {
  Clip clip;
  std::vector<std::uint8_t> rgba;
  Packed packed;
  std::vector<std::uint8_t> fixed;
  double ours_db = 0;
  std::vector<std::vector<Setting>> peers;  // per peer, its settings
};

std::unique_ptr<ClipWork> prepare(int kind, int magick, int liq) {
  auto w = std::make_unique<ClipWork>();
  w->clip = make_clip(kind, kWidth, kHeight, kFrames);
  const Clip& clip = w->clip;
  w->rgba = to_rgba(clip);
  for (const auto& f : clip.frames) {
    std::vector<std::uint8_t> dib;
    platform::win::encode(dib, header_of(clip));
    dib.insert(dib.end(), f.begin(), f.end());
    w->packed.dibs.push_back(std::move(dib));
  }
  BITMAPINFO bi{};
  pal_GetCommPal(&bi, 1);
  for (int i = 0; i < 216; ++i)
    w->fixed.insert(w->fixed.end(), {bi.bmiColors[i].rgbBlue, bi.bmiColors[i].rgbGreen, bi.bmiColors[i].rgbRed});
  w->ours_db = psnr(clip, ours_octree(clip, w->packed));

  // FFmpeg's dither choices share one palette (palettegen is the same in all), so they are tried on it.
  auto& peers = w->peers;
  peers.resize(3);
  for (int depth : {6, 0})
    for (bool dither : {true, false})
      peers[0].push_back({"ImageMagick octree, depth " + (depth ? std::to_string(depth) : std::string("auto")) +
                              (dither ? ", Floyd-Steinberg" : ", no dither"),
                          magick, [&clip, depth, dither] { return magick_clip_palette(clip, 236, depth, dither); },
                          dither});
  for (auto& s : peers[0]) s.psnr = psnr(clip, s.run());
  const std::vector<Mapped> generated = ffmpeg_clip_palette(clip, 236, "floyd_steinberg");
  for (const char* dither : {"floyd_steinberg", "sierra2_4a", "bayer:bayer_scale=2", "none"}) {
    Setting s{std::string("ffmpeg palettegen+use, ") + dither, 1,
              [&clip, d = std::string(dither)] { return ffmpeg_clip_palette(clip, 236, d); },
              std::string(dither) == "floyd_steinberg" || std::string(dither) == "sierra2_4a"};
    s.psnr = psnr(clip, ffmpeg_fixed_palette(clip, generated.front().palette, dither));
    peers[1].push_back(std::move(s));
  }
  const std::vector<std::uint8_t>& rgba = w->rgba;
  for (const LiqSettings l :
       {LiqSettings{4, 0, 1.0f}, LiqSettings{1, 0, 1.0f}, LiqSettings{10, 0, 1.0f}, LiqSettings{4, 0, 0.0f},
        LiqSettings{10, 0, 0.0f}, LiqSettings{10, 2, 0.0f}, LiqSettings{10, 4, 0.0f}}) {
    char name[96];
    std::snprintf(name, sizeof name, "libimagequant, speed %d, posterize %d, dither %.0f", l.speed, l.posterization,
                  double(l.dithering));
    peers[2].push_back(
        {name, liq, [&clip, &rgba, l] { return liq_clip_palette(clip, rgba, 236, l); }, l.dithering > 0});
    peers[2].back().psnr = psnr(clip, peers[2].back().run());
  }
  return w;
}

// A peer's best setting for PAL's task: the diffusing one with the highest PSNR.
std::size_t best(const std::vector<Setting>& settings) {
  std::size_t b = settings.size();
  for (std::size_t i = 0; i < settings.size(); ++i)
    if (settings[i].diffuses && (b == settings.size() || settings[i].psnr > settings[b].psnr)) b = i;
  return b;
}

}  // namespace

int main() {
  const int magick = magick_threads(), liq = liq_threads();
  std::vector<std::unique_ptr<ClipWork>> clips;
  for (int kind = 0; kind < 3; ++kind) clips.push_back(prepare(kind, magick, liq));

  // Quality first: ours against the best peer, and against each peer's best diffusing setting, on every clip.
  int below_best = 0, below_each = 0, pairs = 0;
  std::string lines, exceptions;
  for (const auto& w : clips) {
    const Setting* top = nullptr;
    std::string each;
    for (const auto& settings : w->peers) {
      const Setting& b = settings[best(settings)];
      if (!top || b.psnr > top->psnr) top = &b;
      ++pairs;
      if (w->ours_db < b.psnr) {
        ++below_each;
      } else {
        char why[192];
        std::snprintf(why, sizeof why, "  %s: %s is %.2f dB below PAL\n", w->clip.name.c_str(), b.name.c_str(),
                      w->ours_db - b.psnr);
        exceptions += why;
      }
      char part[160];
      std::snprintf(part, sizeof part, "             %6.2f  %s\n", b.psnr, b.name.c_str());
      each += part;
    }
    if (w->ours_db < top->psnr) ++below_best;
    char line[512];
    std::snprintf(line, sizeof line, "  %-10s PAL %.2f, the best peer %.2f; each peer's best:\n%s",
                  w->clip.name.c_str(), w->ours_db, top->psnr, each.c_str());
    lines += line;
  }
  std::printf(
      "one 236-colour palette for a clip, with error diffusion: PAL's octree is below the best peer setting on %d of "
      "%zu "
      "clips,\nand below each peer's best setting in %d of %d cases (PSNR dB):\n%s%s",
      below_best, clips.size(), below_each, pairs, lines.c_str(), exceptions.c_str());
  std::printf(
      "PAL's quality is bound by its octree: six levels (colours kept to 6 bits a channel), 235 leaves merged\n"
      "by fewest pixels at the deepest level, and each pixel mapped by walking the tree, not to the nearest\n"
      "palette colour.\n\n");

  std::printf(
      "palettes for 30 frames of 640x480 in process: (a) the fixed 6-6-6 palette with diffusion, (b) one\n"
      "236-colour palette for the clip with diffusion; PAL's octree against ImageMagick's octree, FFmpeg\n"
      "and libimagequant, each line with its PSNR and the threads it runs\n");
  std::printf("%-10s %-14s %-44s %7s %9s %8s\n", "clip", "path", "contender", "threads", "ms/frame", "PSNR dB");
  double worst = 1e300;
  int clips_with_ratio = 0;
  for (const auto& w : clips) {
    const Clip& clip = w->clip;
    const auto a =
        measure(clip, {[&] { return ours_fixed(clip); }, [&] { return ffmpeg_fixed_palette(clip, w->fixed); },
                       [&] { return liq_fixed_palette(clip, w->rgba, w->fixed); }});
    row(clip, "(a) fixed 666", "PAL", 1, a[0]);
    row(clip, "(a) fixed 666", "ffmpeg paletteuse", 1, a[1]);
    row(clip, "(a) fixed 666", "libimagequant", liq, a[2]);

    // (b): each peer at its best setting and at the one whose PSNR is nearest ours.
    const Run ours = [&] { return ours_octree(clip, w->packed); };
    std::printf("%-10s %-14s %-44s %7d %9s %8.2f\n", clip.name.c_str(), "(b) clip 236", "PAL octree", 1, "",
                w->ours_db);
    // A faster peer of other quality does not count: only one within kSameQualityDb of ours gives a ratio.
    double fastest_same = 0;
    for (const auto& settings : w->peers) {
      std::vector<std::size_t> picks{best(settings)};
      if (const std::size_t near = nearest(settings, w->ours_db); near != picks[0]) picks.push_back(near);
      for (std::size_t k : picks) {
        const Setting& peer = settings[k];
        const auto [ours_s, peer_s] = against(ours, peer.run);
        const double gap = peer.psnr - w->ours_db;
        std::printf("%-10s %-14s %-44s %7d %9.2f %8.2f   PAL %.2f ms/frame; ", clip.name.c_str(), "(b) clip 236",
                    peer.name.c_str(), peer.threads, 1000.0 * peer_s / kFrames, peer.psnr, 1000.0 * ours_s / kFrames);
        if (std::fabs(gap) <= kSameQualityDb) {
          const double r = peer_s / ours_s;
          std::printf("same quality (%+.2f dB): peer / PAL %.2f\n", gap, r);
          fastest_same = fastest_same == 0 ? r : std::min(fastest_same, r);
        } else {
          std::printf("%+.2f dB from PAL: no ratio\n", gap);
        }
      }
    }
    if (fastest_same > 0) {
      worst = std::min(worst, fastest_same);
      ++clips_with_ratio;
    }
  }
  std::printf("clips with a peer of the same quality: %d of 3\n", clips_with_ratio);
  if (clips_with_ratio == 0) {
    std::printf("ratio: none (no peer within %.1f dB of PAL's PSNR)\n", kSameQualityDb);
    return 0;
  }
  std::printf("ratio: %.2f\n", worst);
  return 0;
}
