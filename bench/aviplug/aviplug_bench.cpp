// AVI reading benchmark: 300 frames of 320 x 240 made by ffmpeg (uncompressed and Motion JPEG) decoded to
// 24-bit frames in memory through aviplug.vio (our RIFF reader, libavcodec's decoder) and by libavformat
// and libavcodec in process, both on one thread. Interleaved rounds, median times; the two decodes are
// compared frame by frame and must be the same, byte for byte (both decode with libavcodec), else the run
// fails. Last line "ratio: X" = the peer's Motion JPEG time / ours.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "bench/common/libav_peer.h"
#include "bench/common/temp_dir.h"
#include "platform/win/module_services.h"
#include "plugins/vio_contract.h"

extern char** environ;

namespace {

int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename F>
F bind(HMODULE m, std::uint32_t ordinal) {
  return reinterpret_cast<F>(platform::win::GetProcAddressOrdinal(m, ordinal));
}

// Every frame through the plug-in; `each` sees each frame's packed DIB. False on failure.
template <class F>
bool read_with_plugin(HMODULE m, const std::string& file, std::uint32_t& frames, F&& each) {
  vio::KvFileInfo info{};
  std::strncpy(info.file_name, file.c_str(), sizeof info.file_name - 1);
  info.file_size = std::int32_t(std::filesystem::file_size(file));
  if (bind<vio::KvGetFileInfoFn>(m, 12)(&info) != 1) return false;
  vio::KvReadHandle h = 0;
  bind<vio::KvReadVideoBeginFn>(m, 18)(&info, &h);
  auto read = bind<vio::KvReadVideoFn>(m, 19);
  frames = 0;
  for (std::uint32_t i = 0; i < info.frame_count; ++i) {
    const std::uint8_t* dib = nullptr;
    if (read(&info, std::int32_t(i), &dib, h) == 1) {
      ++frames;
      each(dib);
    }
  }
  bind<vio::KvReadVideoEndFn>(m, 20)(&info, h);
  bind<vio::KvFreeFileInfoFn>(m, 13)(&info);
  return frames == info.frame_count;
}

}  // namespace

int main() {
  HMODULE m = platform::win::LoadLibraryA(KX_AVIPLUG_LIBRARY);
  if (m == nullptr) {
    std::printf("cannot load %s\n", KX_AVIPLUG_LIBRARY);
    return 1;
  }
  const bench::TempDir temp("aviplug-bench");
  const auto& dir = temp.path();
  constexpr int kW = 320, kH = 240;
  struct Clip {
    const char* name;
    std::vector<std::string> codec;
  } clips[] = {{"raw.avi", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}}, {"mjpg.avi", {"-c:v", "mjpeg", "-q:v", "5"}}};
  double mjpg_ratio = 0;
  std::printf(
      "AVI reading, 300 frames of 320 x 240 decoded to 24-bit frames in memory on one thread: ours through\n"
      "aviplug.vio (our RIFF reader, libavcodec's decoder), the peer libavformat and libavcodec in process;\n"
      "balanced interleaved runs, medians; both decodes compared frame by frame\n");
  std::printf("%-10s %8s %10s %10s %8s %s\n", "file", "frames", "aviplug s", "peer s", "ratio", "largest difference");
  for (const auto& c : clips) {
    std::string file = (dir / c.name).string();
    std::vector<std::string> make = {
        "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-frames:v", "300"};
    make.insert(make.end(), c.codec.begin(), c.codec.end());
    make.push_back(file);
    if (run(make) != 0) {
      std::printf("ffmpeg could not make %s\n", c.name);
      return 1;
    }
    // Both decodes, kept once and compared: the plug-in's DIB rows are bottom-up after a 40-byte header.
    std::vector<std::vector<std::uint8_t>> ours_frames;
    std::uint32_t frames = 0;
    const std::size_t stride = (std::size_t(kW) * 3 + 3) & ~std::size_t{3};
    read_with_plugin(m, file, frames, [&](const std::uint8_t* dib) {
      std::vector<std::uint8_t> top_down(std::size_t(kW) * 3 * kH);
      for (int y = 0; y < kH; ++y)
        std::copy_n(dib + 40 + stride * std::size_t(kH - 1 - y), kW * 3, top_down.data() + std::size_t(y) * kW * 3);
      ours_frames.push_back(std::move(top_down));
    });
    std::vector<std::uint8_t> frame;
    int largest = 0, index = 0;
    const int peer_frames = bench::peer_read_avi(file, frame, [&] {
      if (std::size_t(index) < ours_frames.size())
        for (std::size_t k = 0; k < frame.size(); ++k)
          largest = std::max(largest, std::abs(int(frame[k]) - int(ours_frames[std::size_t(index)][k])));
      ++index;
    });
    if (frames != 300 || peer_frames != 300 || index != 300) {
      std::printf("%s: frames read %u and %d\n", c.name, frames, peer_frames);
      return 1;
    }
    bool ok = true;
    bench::Interleaved t(2);
    t.run(
        5, [&] { ok = ok && read_with_plugin(m, file, frames, [](const std::uint8_t*) {}); },
        [&] { ok = ok && bench::peer_read_avi(file, frame, [] {}) == 300; });
    if (!ok) return 1;
    const double o = t.median(0) / 1000, p = t.median(1) / 1000;
    if (std::string(c.name) == "mjpg.avi") mjpg_ratio = p / o;
    std::printf("%-10s %8u %10.3f %10.3f %8.2f %d\n", c.name, frames, o, p, p / o, largest);
    if (largest != 0) {
      std::fprintf(stderr, "%s: the two decodes differ\n", c.name);
      return 1;
    }
  }
  std::printf("ratio: %.2f\n", mjpg_ratio);
  return 0;
}
