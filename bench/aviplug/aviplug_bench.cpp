// AVI reading benchmark: 300 frames of 320 x 240 made by ffmpeg (uncompressed and Motion JPEG) decoded to
// 24-bit frames through aviplug.vio (our RIFF reader, libavcodec's decoder) and by ffmpeg decoding the same
// file to raw BGR frames. Prints seconds per file; last line "ratio: X" = ffmpeg's total time / ours.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

template <typename F>
F bind(HMODULE m, std::uint32_t ordinal) {
  return reinterpret_cast<F>(platform::win::GetProcAddressOrdinal(m, ordinal));
}

double read_with_plugin(HMODULE m, const std::string& file, std::uint32_t& frames) {
  vio::KvFileInfo info{};
  std::strncpy(info.file_name, file.c_str(), sizeof info.file_name - 1);
  info.file_size = std::int32_t(std::filesystem::file_size(file));
  auto t = std::chrono::steady_clock::now();
  if (bind<vio::KvGetFileInfoFn>(m, 12)(&info) != 1) return -1;
  vio::KvReadHandle h = 0;
  bind<vio::KvReadVideoBeginFn>(m, 18)(&info, &h);
  auto read = bind<vio::KvReadVideoFn>(m, 19);
  frames = 0;
  for (std::uint32_t i = 0; i < info.frame_count; ++i) {
    const std::uint8_t* dib = nullptr;
    if (read(&info, std::int32_t(i), &dib, h) == 1) ++frames;
  }
  bind<vio::KvReadVideoEndFn>(m, 20)(&info, h);
  bind<vio::KvFreeFileInfoFn>(m, 13)(&info);
  return seconds_since(t);
}

}  // namespace

int main() {
  HMODULE m = platform::win::LoadLibraryA(KX_AVIPLUG_LIBRARY);
  if (m == nullptr) {
    std::printf("cannot load %s\n", KX_AVIPLUG_LIBRARY);
    return 1;
  }
  auto dir = std::filesystem::temp_directory_path() / ("aviplug_bench." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Clip {
    const char* name;
    std::vector<std::string> codec;
  } clips[] = {{"raw.avi", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}}, {"mjpg.avi", {"-c:v", "mjpeg", "-q:v", "5"}}};
  double ours_total = 0, theirs_total = 0;
  std::printf("%-10s %8s %10s %10s\n", "file", "frames", "aviplug s", "ffmpeg s");
  for (const auto& c : clips) {
    std::string file = (dir / c.name).string();
    std::vector<std::string> make = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
                                     "-frames:v", "300"};
    make.insert(make.end(), c.codec.begin(), c.codec.end());
    make.push_back(file);
    if (run(make) != 0) {
      std::printf("ffmpeg could not make %s\n", c.name);
      return 1;
    }
    std::uint32_t frames = 0;
    double ours = read_with_plugin(m, file, frames);
    auto t = std::chrono::steady_clock::now();
    run({"ffmpeg", "-v", "error", "-y", "-threads", "1", "-i", file, "-pix_fmt", "bgr24", "-f", "rawvideo", "/dev/null"});
    double theirs = seconds_since(t);
    std::printf("%-10s %8u %10.3f %10.3f\n", c.name, frames, ours, theirs);
    ours_total += ours;
    theirs_total += theirs;
  }
  std::filesystem::remove_all(dir);
  std::printf("ratio: %.2f\n", ours_total > 0 ? theirs_total / ours_total : 0.0);
  return 0;
}
