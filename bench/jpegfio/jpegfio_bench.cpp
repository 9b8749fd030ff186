// Benchmark: a 4000 x 3000 photo-like picture written (quality 75, baseline) and read back (full size and
// at 1/8) through jpegfio.fio as a host drives it, against cjpeg and djpeg on the same files in the same
// run. Both sides include their file input and output; the tools also start a process. Best of five.
// Last line: "ratio: X", the geometric mean of tool time / plug-in time (above 1: the plug-in is faster).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle_table.h"
#include "platform/win/global_memory.h"
#include "platform/win/module_services.h"
#include "plugins/fio_contract.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::core::handle_lookup;
using platform::core::handle_register;
using platform::core::handle_release;
using platform::core::HandleKind;

constexpr std::uint32_t kWidth = 4000, kHeight = 3000;

bool spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double best_of(int runs, const std::function<bool()>& f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    if (!f()) return -1;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, s);
  }
  return best;
}

std::vector<std::uint8_t> g_pixels;
std::uint32_t g_cell = 0;
fio::Handle32 g_cell_handle = 0, g_row_handle = 0;
std::vector<std::uint8_t> g_out;
std::size_t g_out_stride = 0;

std::int32_t give_row(std::uint32_t, std::int32_t, std::int32_t row, std::int32_t, std::int32_t, std::uint32_t,
                      std::int32_t, std::int32_t) {
  if (g_row_handle) handle_release(g_row_handle);
  g_row_handle = handle_register(g_pixels.data() + std::size_t{kWidth} * 3 * static_cast<std::size_t>(row),
                                 HandleKind::Pixels);
  g_cell = g_row_handle;
  return static_cast<std::int32_t>(g_cell_handle);
}

std::int32_t take_rows(fio::Handle32, std::int32_t, std::int32_t row, std::int32_t, std::int32_t count,
                       fio::Handle32 table, std::uint32_t, std::int32_t, std::int32_t) {
  auto* rows = static_cast<const std::uint32_t*>(handle_lookup(table));
  for (std::int32_t r = 0; r < count; ++r) {
    auto* p = static_cast<const std::uint8_t*>(handle_lookup(rows[r]));
    std::memcpy(g_out.data() + g_out_stride * static_cast<std::size_t>(row + r), p, g_out_stride);
  }
  return 1;
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("jpegfio-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ::setenv("KX_SETTINGS_ROOT", dir.c_str(), 1);
  HMODULE m = platform::win::LoadLibraryA(KX_JPEGFIO_LIBRARY);
  if (m == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", KX_JPEGFIO_LIBRARY);
    return 1;
  }
  auto get_data = reinterpret_cast<fio::GetFileDataFn>(platform::win::GetProcAddressOrdinal(m, fio::kOrdGetFileData));
  auto read = reinterpret_cast<fio::FileReadFn>(platform::win::GetProcAddressOrdinal(m, fio::kOrdFileRead));
  auto write = reinterpret_cast<fio::FileWriteFn>(platform::win::GetProcAddressOrdinal(m, fio::kOrdFileWrite));

  // Smooth gradients, texture and edges, like a photograph with detail.
  g_pixels.resize(std::size_t{kWidth} * kHeight * 3);
  std::uint32_t seed = 12345;
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      seed = seed * 214013u + 2531011u;
      int noise = static_cast<int>((seed >> 16) & 15) - 8;
      std::uint8_t* p = &g_pixels[(std::size_t{y} * kWidth + x) * 3];
      p[0] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(x * 255 / kWidth) + noise, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(128 + 100 * std::sin(x * 0.01 + y * 0.02)) + noise, 0, 255));
      p[2] = static_cast<std::uint8_t>(((x / 200 + y / 200) % 2) ? 210 : 40);
    }
  fs::path ppm = dir / "in.ppm", ours = dir / "ours.jpg", theirs = dir / "theirs.jpg";
  {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(g_pixels.data()), static_cast<std::streamsize>(g_pixels.size()));
  }

  using namespace platform::win;
  HGLOBAL data = GlobalAlloc(GHND, sizeof(fio::FioFileData));
  auto* d = static_cast<fio::FioFileData*>(GlobalLock(data));
  d->image_type = fio::kTypeRgb24;
  d->width = kWidth;
  d->height = kHeight;
  d->x_resolution = d->y_resolution = 720000;
  GlobalUnlock(data);
  g_cell_handle = handle_register(&g_cell, HandleKind::HostRecord);

  double write_ours = best_of(5, [&] {
    int fd = ::open(ours.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::int32_t r = write(fd, data, 0, give_row);
    ::close(fd);
    return r == 1;
  });
  double write_tool = best_of(5, [&] {
    return spawn({"cjpeg", "-quality", "75", "-baseline", "-outfile", theirs.string(), ppm.string()});
  });

  auto read_at = [&](int denominator) {
    int fd = ::open(ours.c_str(), O_RDONLY);
    fio::Handle32 fdata = get_data(fd, 0, 0, 0);
    ::close(fd);
    fio::FioReadRequest request{};
    if (denominator > 1) {
      request.target_flag = 1;
      request.target_width = kWidth / static_cast<std::uint32_t>(denominator);
      request.target_height = kHeight / static_cast<std::uint32_t>(denominator);
    }
    std::uint32_t w = denominator > 1 ? request.target_width : kWidth;
    std::uint32_t h = denominator > 1 ? request.target_height : kHeight;
    g_out_stride = std::size_t{w} * 3;
    g_out.assign(g_out_stride * h, 0);
    fio::Handle32 rh = handle_register(&request, HandleKind::HostRecord);
    fd = ::open(ours.c_str(), O_RDONLY);
    std::int32_t r = read(fd, 0, fdata, rh, take_rows, 0);
    ::close(fd);
    handle_release(rh);
    GlobalFree(fdata);
    return r == 1;
  };
  double read_ours = best_of(5, [&] { return read_at(1); });
  double read_tool = best_of(5, [&] { return spawn({"djpeg", "-outfile", "/dev/null", ours.string()}); });
  double scaled_ours = best_of(5, [&] { return read_at(8); });
  double scaled_tool =
      best_of(5, [&] { return spawn({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", ours.string()}); });
  GlobalFree(data);

  if (write_ours <= 0 || write_tool <= 0 || read_ours <= 0 || read_tool <= 0 || scaled_ours <= 0 ||
      scaled_tool <= 0) {
    std::fprintf(stderr, "a run failed (are cjpeg and djpeg installed?)\n");
    return 1;
  }
  bool same = fs::file_size(ours) == fs::file_size(theirs);
  std::printf("%-28s %12s %12s %8s\n", "4000 x 3000 RGB", "jpegfio s", "tool s", "ratio");
  std::printf("%-28s %12.4f %12.4f %8.2f\n", "write q75 (cjpeg)", write_ours, write_tool, write_tool / write_ours);
  std::printf("%-28s %12.4f %12.4f %8.2f\n", "read full (djpeg)", read_ours, read_tool, read_tool / read_ours);
  std::printf("%-28s %12.4f %12.4f %8.2f\n", "read 1/8 (djpeg -scale)", scaled_ours, scaled_tool,
              scaled_tool / scaled_ours);
  std::printf("file sizes %s (%ju bytes)\n", same ? "equal" : "differ", static_cast<std::uintmax_t>(fs::file_size(ours)));
  double ratio = std::cbrt((write_tool / write_ours) * (read_tool / read_ours) * (scaled_tool / scaled_ours));
  fs::remove_all(dir);
  std::printf("ratio: %.2f\n", ratio);
  return 0;
}
