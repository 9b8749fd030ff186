// AVI writing benchmark: 300 frames of 640 x 480 (a title animation made here) written as Motion JPEG and
// as uncompressed AVI by our AVI writer (AVIFile stand-in, RIFF writer, libavcodec's MJPEG encoder), and by
// libavformat, libavcodec and libswscale in process with the same codec settings (quantiser, pixel format,
// threads), both from frames in memory, at the compressor dialog's default quality. Interleaved rounds, median
// times; both files are decoded and each is measured against the source frames (PSNR), which must show the
// same quality.
// Prints seconds, sizes and PSNR per codec; last line "ratio: X" = the peer's MJPEG time / ours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/interleaved.h"
#include "bench/common/libav_peer.h"
#include "bench/common/temp_dir.h"
#include "bench/gif/title_frames.h"
#include "editor/writers/avi_writer.h"
#include "platform/vfw/compressor_choice.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 300;
// The compressor dialog's default quality, as a user first exports (onto the quantiser scale: 31 - 7500 *
// 30 / 10000 = 9). The dialog leaves key frames and data rate off.
constexpr LONG kQuality = platform::vfw::kDialogQuality;
// How far below the peer's PSNR ours may be and still count as the same quality.
constexpr double kPsnrSlack = 0.1;

struct Dialogs : editor::writers::AviOptionsDialogs {
  std::string path;
  platform::vfw::FOURCC handler = 0;
  bool ChooseFile(std::string& p, std::int32_t& r, std::int32_t& s) override {
    p = path;
    r = 30;
    s = 1;
    return true;
  }
  bool ChooseCompressor(UINT, const BITMAPINFOHEADER&, platform::vfw::COMPVARS& cv) override {
    platform::vfw::ICCompressorPick(&cv, handler);
    platform::vfw::ICCompressorConfigure(&cv, kQuality, 0, 0);
    return true;
  }
};

HGLOBAL make_dib(const title::ImageBuffer& image) {
  const std::size_t stride = std::size_t(image.stride);
  HGLOBAL dib = platform::win::GlobalAlloc(platform::win::GHND, 40 + stride * std::size_t(image.height));
  auto* p = static_cast<std::uint8_t*>(platform::win::GlobalLock(dib));
  BITMAPINFOHEADER h;
  h.biWidth = image.width;
  h.biHeight = image.height;
  h.biBitCount = 24;
  std::vector<std::uint8_t> head;
  platform::win::encode(head, h);
  std::copy(head.begin(), head.end(), p);
  for (int y = 0; y < image.height; ++y)
    std::copy(image.row(y), image.row(y) + stride, p + 40 + stride * std::size_t(image.height - 1 - y));
  platform::win::GlobalUnlock(dib);
  return dib;
}

bool ours(const std::vector<HGLOBAL>& dibs, const std::filesystem::path& out, platform::vfw::FOURCC handler) {
  Dialogs d;
  d.path = out.string();
  d.handler = handler;
  bool ok = true;
  {
    editor::writers::AviWriter w;
    std::int32_t rate = 30, scale = 1;
    w.ChooseOptions(d, rate, scale);
    for (HGLOBAL dib : dibs)
      if (!w.WriteFrame(dib)) {
        ok = false;
        break;
      }
    w.Finish();
  }
  return ok;
}

// Decodes a file and measures it against the frames it was made from: the frame count, and the PSNR over
// all samples (infinite when every sample is equal).
struct Decoded {
  int frames = 0;
  double psnr = 0;
};

Decoded decode_against(const std::filesystem::path& file, const std::vector<const std::uint8_t*>& source,
                       std::size_t frame_bytes) {
  Decoded d;
  std::vector<std::uint8_t> frame;
  double squares = 0;
  std::uint64_t samples = 0;
  d.frames = bench::peer_read_avi(file.string(), frame, [&] {
    const std::size_t i = std::size_t(samples / frame_bytes);
    if (i < source.size() && frame.size() >= frame_bytes)
      for (std::size_t k = 0; k < frame_bytes; ++k) {
        const double e = double(frame[k]) - double(source[i][k]);
        squares += e * e;
      }
    samples += frame_bytes;
  });
  d.psnr = squares == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 * double(samples) / squares);
  return d;
}

}  // namespace

int main() {
  const bench::TempDir temp("kx-bench-avi");
  const auto& dir = temp.path();
  // 60 distinct frames, repeated: generating 300 would dominate the set-up, not the measurement.
  std::vector<title::ImageBuffer> frames;
  for (int i = 0; i < 60; ++i) frames.push_back(bench::title_frame(kWidth, kHeight, i, 60));
  std::vector<HGLOBAL> dibs;
  std::vector<const std::uint8_t*> rows;  // the peer's frames: the same pictures, top-down
  for (int i = 0; i < kFrames; ++i) {
    const auto& f = frames[std::size_t(i % 60)];
    dibs.push_back(make_dib(f));
    rows.push_back(f.row(0));
  }
  const int threads = int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  const int q = 31 - int(kQuality) * 30 / 10000;

  struct Case {
    const char* name;
    platform::vfw::FOURCC handler;
    bench::PeerCodec peer;
  };
  const Case cases[] = {{"MJPG", platform::vfw::mmioFOURCC('M', 'J', 'P', 'G'), {true, q, threads}},
                        {"uncompressed", platform::vfw::kHandlerDib, {false, 0, 1}}};
  std::printf(
      "AVI writing, %d frames of %d x %d from memory, median of interleaved rounds; up to %d threads on\n"
      "each side: the codec's frame threads on both, the peer's colour conversion too (ours converts on\n"
      "the calling thread).\n"
      "MJPG at quality %ld, the compressor dialog's default (quantiser %d on both sides).\n"
      "PSNR: both files decoded by libavcodec against the source frames.\n",
      kFrames, kWidth, kHeight, threads, static_cast<long>(kQuality), q);
  std::printf("%-14s %10s %10s %8s %12s %12s %13s %10s %10s\n", "codec", "ours s", "peer s", "ratio", "ours bytes",
              "peer bytes", "frames o/p", "ours dB", "peer dB");
  double mjpg_ratio = 0;
  const std::size_t frame_bytes = std::size_t(kWidth) * 3 * kHeight;
  for (const Case& c : cases) {
    const auto a = dir / (std::string("ours_") + c.name + ".avi"), b = dir / (std::string("peer_") + c.name + ".avi");
    bool ok = true;
    bench::Interleaved t(2);
    t.run(
        5, [&] { ok = ok && ours(dibs, a, c.handler); },
        [&] { ok = ok && bench::peer_write_avi(b.string(), rows, kWidth, kHeight, c.peer); });
    const Decoded mine = decode_against(a, rows, frame_bytes), peer = decode_against(b, rows, frame_bytes);
    if (!ok || mine.frames != kFrames || peer.frames != kFrames) {
      std::fprintf(stderr, "%s: a writer failed (frames %d and %d)\n", c.name, mine.frames, peer.frames);
      return 1;
    }
    // The same quality: uncompressed frames come back exactly, coded ones no worse than the peer's.
    const bool exact = c.handler == platform::vfw::kHandlerDib;
    if (exact ? !(std::isinf(mine.psnr) && std::isinf(peer.psnr)) : mine.psnr < peer.psnr - kPsnrSlack) {
      std::fprintf(stderr, "%s: quality differs (PSNR %.2f against %.2f dB)\n", c.name, mine.psnr, peer.psnr);
      return 1;
    }
    const double o = t.median(0) / 1000, p = t.median(1) / 1000;
    if (!exact) mjpg_ratio = p / o;
    std::printf("%-14s %10.3f %10.3f %8.2f %12ju %12ju %6d/%-6d %10.2f %10.2f\n", c.name, o, p, p / o,
                std::uintmax_t(std::filesystem::file_size(a)), std::uintmax_t(std::filesystem::file_size(b)),
                mine.frames, peer.frames, mine.psnr, peer.psnr);
  }
  for (HGLOBAL dib : dibs) platform::win::GlobalFree(dib);
  std::printf("ratio: %.3f\n", mjpg_ratio);
  return 0;
}
