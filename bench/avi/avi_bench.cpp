// AVI writing benchmark: 300 frames of 640 x 480 (a title animation made here) written as Motion JPEG and
// as uncompressed AVI by our AVI writer (AVIFile stand-in, RIFF writer, libavcodec's MJPEG encoder), and
// by ffmpeg muxing the same raw frames with the same codec settings (quantiser, pixel format, threads).
// Prints seconds and sizes per codec; last line "ratio: X" = ffmpeg's total time / ours (goal >= 1).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/gif/title_frames.h"
#include "editor/writers/avi_writer.h"
#include "platform/vfw/compressor_choice.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 300;
constexpr LONG kQuality = 8000;  // onto the quantiser scale: 31 - 8000 * 30 / 10000 = 7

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
    platform::vfw::ICCompressorConfigure(&cv, kQuality, 1, 0);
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

double ours(const std::vector<HGLOBAL>& dibs, const std::filesystem::path& out, platform::vfw::FOURCC handler) {
  Dialogs d;
  d.path = out.string();
  d.handler = handler;
  auto t0 = std::chrono::steady_clock::now();
  {
    editor::writers::AviWriter w;
    std::int32_t rate = 30, scale = 1;
    w.ChooseOptions(d, rate, scale);
    for (HGLOBAL dib : dibs)
      if (!w.WriteFrame(dib)) {
        std::fprintf(stderr, "our writer failed\n");
        break;
      }
    w.Finish();
  }
  return bench::seconds_since(t0);
}

double ffmpeg(const std::filesystem::path& raw, const std::filesystem::path& out, const std::vector<std::string>& codec) {
  std::vector<std::string> argv{"ffmpeg", "-y", "-v", "error", "-f", "rawvideo", "-pix_fmt", "bgr24", "-s",
                                std::to_string(kWidth) + "x" + std::to_string(kHeight), "-r", "30", "-i",
                                raw.string()};
  argv.insert(argv.end(), codec.begin(), codec.end());
  argv.push_back(out.string());
  auto t0 = std::chrono::steady_clock::now();
  bool ok = bench::run_quiet(argv);
  double s = bench::seconds_since(t0);
  return ok ? s : 0;
}

}  // namespace

int main() {
  auto dir = std::filesystem::temp_directory_path() / ("kx-bench-avi-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // 60 distinct frames, repeated: generating 300 would dominate the set-up, not the measurement.
  std::vector<title::ImageBuffer> frames;
  for (int i = 0; i < 60; ++i) frames.push_back(bench::title_frame(kWidth, kHeight, i, 60));
  std::vector<HGLOBAL> dibs;
  std::vector<std::uint8_t> raw;
  raw.reserve(std::size_t(kFrames) * kWidth * kHeight * 3);
  for (int i = 0; i < kFrames; ++i) {
    const auto& f = frames[std::size_t(i % 60)];
    dibs.push_back(make_dib(f));
    for (int y = 0; y < kHeight; ++y) raw.insert(raw.end(), f.row(y), f.row(y) + kWidth * 3);
  }
  const auto raw_path = dir / "frames.bgr";
  bench::write_bytes(raw_path, raw.data(), raw.size());
  const std::string threads = std::to_string(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  const int q = 31 - int(kQuality) * 30 / 10000;

  struct Row {
    const char* name;
    double ours, ffmpeg;
    std::uintmax_t ours_bytes, ffmpeg_bytes;
  };
  std::vector<Row> rows;
  {
    auto a = dir / "ours_mjpg.avi", b = dir / "ffmpeg_mjpg.avi";
    double to = ours(dibs, a, platform::vfw::mmioFOURCC('M', 'J', 'P', 'G'));
    double tf = ffmpeg(raw_path, b, {"-c:v", "mjpeg", "-q:v", std::to_string(q), "-pix_fmt", "yuvj420p", "-threads",
                                     threads});
    rows.push_back({"MJPG", to, tf, std::filesystem::file_size(a), tf > 0 ? std::filesystem::file_size(b) : 0});
  }
  {
    auto a = dir / "ours_dib.avi", b = dir / "ffmpeg_dib.avi";
    double to = ours(dibs, a, platform::vfw::kHandlerDib);
    double tf = ffmpeg(raw_path, b, {"-c:v", "rawvideo", "-pix_fmt", "bgr24"});
    rows.push_back({"uncompressed", to, tf, std::filesystem::file_size(a), tf > 0 ? std::filesystem::file_size(b) : 0});
  }
  for (HGLOBAL dib : dibs) platform::win::GlobalFree(dib);

  std::printf("%-14s %12s %12s %14s %14s\n", "codec", "ours s", "ffmpeg s", "ours bytes", "ffmpeg bytes");
  double sum_ours = 0, sum_ffmpeg = 0;
  for (const Row& r : rows) {
    std::printf("%-14s %12.3f %12.3f %14ju %14ju\n", r.name, r.ours, r.ffmpeg, r.ours_bytes, r.ffmpeg_bytes);
    std::printf("%-14s ratio %.3f\n", r.name, r.ours > 0 ? r.ffmpeg / r.ours : 0);
    sum_ours += r.ours;
    sum_ffmpeg += r.ffmpeg;
  }
  std::filesystem::remove_all(dir);
  std::printf("ratio: %.3f\n", sum_ours > 0 ? sum_ffmpeg / sum_ours : 0);
  return 0;
}
