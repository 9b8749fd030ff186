// Benchmark: a 4000 x 3000 photo-like picture written (quality 75, baseline) and read back (full size and
// at 1/8) through jpegfio.fio as a host drives it, against libjpeg driven directly in the same process,
// as cjpeg and djpeg drive it: rows from memory, the file written or read, rows into a buffer made before
// timing on both sides. Ours includes the host's copy of each row out of the plug-in's row buffer, which
// the read protocol requires; its cost alone is printed beside. Interleaved rounds, median times. Both
// sides drive the same libjpeg with the same settings, so the two files must be the same bytes and the two
// decodes the same pixels, else the run fails. Last line:
// "ratio: X", the geometric mean of libjpeg time / plug-in time (above 1: the plug-in is faster).
#include <fcntl.h>
#include <unistd.h>

#include <csetjmp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "bench/common/interleaved.h"
#include "bench/common/temp_dir.h"
#include "platform/core/handle_table.h"
#include "platform/win/global_memory.h"
#include "platform/win/module_services.h"
#include "plugins/fio_contract.h"

namespace {

namespace fs = std::filesystem;
using platform::core::handle_lookup;
using platform::core::handle_register;
using platform::core::handle_release;
using platform::core::HandleKind;

constexpr std::uint32_t kWidth = 4000, kHeight = 3000;

// The peer: libjpeg as cjpeg and djpeg use it, errors ending the call instead of the process.
struct PeerError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
void peer_error_exit(j_common_ptr c) { std::longjmp(reinterpret_cast<PeerError*>(c->err)->jump, 1); }

bool peer_write(const std::vector<std::uint8_t>& rgb, std::uint32_t w, std::uint32_t h, const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  PeerError err{};
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = peer_error_exit;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 75, TRUE);
  // The resolution the host gives the plug-in, 72 dots an inch, in the JFIF header as the plug-in writes it.
  c.density_unit = 1;
  c.X_density = c.Y_density = 72;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < h) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t{w} * 3 * c.next_scanline);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

bool peer_read(const char* path, int denominator, std::vector<std::uint8_t>& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  jpeg_decompress_struct d{};
  PeerError err{};
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = peer_error_exit;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return false;
  }
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  d.scale_num = 1;
  d.scale_denom = static_cast<unsigned>(denominator);
  jpeg_start_decompress(&d);
  const std::size_t stride = std::size_t{d.output_width} * 3;
  if (out.size() < stride * d.output_height) out.resize(stride * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.data() + stride * d.output_scanline;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return true;
}

std::vector<std::uint8_t> g_pixels;
std::uint32_t g_cell = 0;
fio::Handle32 g_cell_handle = 0, g_row_handle = 0;
std::vector<std::uint8_t> g_out;
std::size_t g_out_stride = 0;

std::int32_t give_row(std::uint32_t, std::int32_t, std::int32_t row, std::int32_t, std::int32_t, std::uint32_t,
                      std::int32_t, std::int32_t) {
  if (g_row_handle) handle_release(g_row_handle);
  g_row_handle =
      handle_register(g_pixels.data() + std::size_t{kWidth} * 3 * static_cast<std::size_t>(row), HandleKind::Pixels);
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
  const bench::TempDir temp("jpegfio-bench");
  const fs::path& dir = temp.path();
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
      p[1] = static_cast<std::uint8_t>(
          std::clamp(static_cast<int>(128 + 100 * std::sin(x * 0.01 + y * 0.02)) + noise, 0, 255));
      p[2] = static_cast<std::uint8_t>(((x / 200 + y / 200) % 2) ? 210 : 40);
    }
  fs::path ours = dir / "ours.jpg", theirs = dir / "theirs.jpg";

  using namespace platform::win;
  HGLOBAL data = GlobalAlloc(GHND, sizeof(fio::FioFileData));
  auto* d = static_cast<fio::FioFileData*>(GlobalLock(data));
  d->image_type = fio::kTypeRgb24;
  d->width = kWidth;
  d->height = kHeight;
  d->x_resolution = d->y_resolution = 720000;
  GlobalUnlock(data);
  g_cell_handle = handle_register(&g_cell, HandleKind::HostRecord);

  bool ok = true;
  auto write_ours = [&] {
    int fd = ::open(ours.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::int32_t r = write(fd, data, 0, give_row);
    ::close(fd);
    ok = ok && r == 1;
  };
  auto write_peer = [&] { ok = ok && peer_write(g_pixels, kWidth, kHeight, theirs.c_str()); };

  // Host buffers for the decoded rows, made once before timing, one per size.
  std::vector<std::uint8_t> full(std::size_t{kWidth} * 3 * kHeight),
      eighth(std::size_t{kWidth / 8} * 3 * (kHeight / 8));
  std::vector<std::uint8_t> peer_full(full.size()), peer_eighth(eighth.size());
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
    std::vector<std::uint8_t>& target = denominator > 1 ? eighth : full;
    if (target.size() != g_out_stride * h) return false;
    g_out.swap(target);
    fio::Handle32 rh = handle_register(&request, HandleKind::HostRecord);
    fd = ::open(ours.c_str(), O_RDONLY);
    std::int32_t r = read(fd, 0, fdata, rh, take_rows, 0);
    ::close(fd);
    handle_release(rh);
    GlobalFree(fdata);
    g_out.swap(target);
    return r == 1;
  };
  bench::Interleaved t(6);
  t.run(
      7, write_ours, write_peer, [&] { ok = ok && read_at(1); },
      [&] { ok = ok && peer_read(ours.c_str(), 1, peer_full); }, [&] { ok = ok && read_at(8); },
      [&] { ok = ok && peer_read(ours.c_str(), 8, peer_eighth); });
  GlobalFree(data);
  // Unloading writes the plug-in's settings, into the scratch folder while it still exists.
  FreeLibrary(m);
  if (!ok) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  auto max_difference = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
  };
  const double w_ours = t.median(0) / 1000, w_peer = t.median(1) / 1000, r_ours = t.median(2) / 1000,
               r_peer = t.median(3) / 1000, s_ours = t.median(4) / 1000, s_peer = t.median(5) / 1000;
  std::printf(
      "JPEG, 4000 x 3000 RGB, quality 75: ours through jpegfio.fio as a host drives it (rows handed\n"
      "over by callbacks, the host copying each decoded row out of the plug-in's buffer), the peer libjpeg\n"
      "driven directly as cjpeg and djpeg do; balanced interleaved runs, medians\n");
  std::printf("%-28s %12s %12s %8s\n", "4000 x 3000 RGB", "jpegfio s", "libjpeg s", "ratio");
  std::printf("%-28s %12.4f %12.4f %8.2f\n", "write q75", w_ours, w_peer, w_peer / w_ours);
  std::printf("%-28s %12.4f %12.4f %8.2f\n", "read full", r_ours, r_peer, r_peer / r_ours);
  std::printf("%-28s %12.4f %12.4f %8.2f\n", "read 1/8", s_ours, s_peer, s_peer / s_ours);
  auto bytes_of = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const bool same_files = bytes_of(ours) == bytes_of(theirs);
  const int full_difference = max_difference(full, peer_full), eighth_difference = max_difference(eighth, peer_eighth);
  std::printf("files %s (%ju and %ju bytes)\n", same_files ? "the same" : "differ",
              static_cast<std::uintmax_t>(fs::file_size(ours)), static_cast<std::uintmax_t>(fs::file_size(theirs)));
  std::printf("decoded pictures: largest difference %d (full), %d (1/8)\n", full_difference, eighth_difference);
  if (!same_files || full_difference != 0 || eighth_difference != 0) {
    std::fprintf(stderr, "the plug-in's output differs from libjpeg's\n");
    return 1;
  }
  // What the host's row copies alone cost at full size: one row buffer into the picture, row by row.
  {
    std::vector<std::uint8_t> row(std::size_t{kWidth} * 3, 1);
    bench::Interleaved copies(1);
    copies.run(7, [&] {
      for (std::uint32_t y = 0; y < kHeight; ++y) std::memcpy(full.data() + row.size() * y, row.data(), row.size());
    });
    std::printf("host row copies alone (full size): %.4f s\n", copies.median(0) / 1000);
  }
  const double ratio = std::cbrt((w_peer / w_ours) * (r_peer / r_ours) * (s_peer / s_ours));
  std::printf("ratio: %.2f\n", ratio);
  return 0;
}
