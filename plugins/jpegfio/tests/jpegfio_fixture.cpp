/*
 * Plays the host for the jpegfio plug-in: it builds JPEG files with libjpeg, calls the plug-in's
 * entry points by ordinal and records what passes through the row callbacks. A read first obtains
 * a file data block for a path, then hands it to the read entry point together with a request
 * record, and the delivered rows are collected in HostRead. A write goes the other way, with
 * HostWrite supplying the rows on request. Both callbacks find their host object through a
 * file-level pointer that is set just around the call, so reads cannot overlap, nor can writes.
 */
#include "plugins/jpegfio/tests/jpegfio_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <jpeglib.h>

#include "platform/core/handle_table.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"

namespace jpegfio::testing {

using platform::core::handle_lookup;
using platform::core::handle_register;
using platform::core::handle_release;
using platform::core::HandleKind;

std::filesystem::path fresh_settings() { return kx::testing::fresh_settings_root(); }

HMODULE plugin() {
  static HMODULE m = [] {
    // A root that a test has already set is kept; otherwise one is made here. Both variables must
    // be in place before the load below, which happens once per process.
    if (std::getenv("KX_SETTINGS_ROOT") == nullptr) fresh_settings();
    ::setenv("KX_UI_LANGUAGE", "de", 1);
    return platform::win::LoadLibraryA(KX_JPEGFIO_LIBRARY);
  }();
  return m;
}

std::vector<std::uint8_t> test_pixels(int width, int height, int components) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * height * components);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        // The divisor falls back to 1 so that a one-pixel side does not divide by zero. At 64 x
        // 48, pixel (63, 47) in channel 2 gives 255 * 3 / 2 = 382 plus 200 * 2 = 400, so 782,
        // stored as 14 after the mask.
        int v = (x * 255 / (width > 1 ? width - 1 : 1)) * (c + 1) / 2 + (y * 200 / (height > 1 ? height - 1 : 1)) * c;
        // Raises every fifth diagonal of 8 x 8 blocks by 90, which puts the sharp edges into the
        // ramps.
        if ((x / 8 + y / 8) % 5 == 0) v += 90;
        p[(static_cast<std::size_t>(y) * width + x) * components + c] = static_cast<std::uint8_t>(v & 0xFF);
      }
  return p;
}

std::vector<std::uint8_t> make_jpeg(const JpegShape& s) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0, libjpeg allocates the memory itself and may move it as it
  // grows; out and size are final only after jpeg_finish_compress, and the caller frees the
  // buffer.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(s.width);
  c.image_height = static_cast<JDIMENSION>(s.height);
  c.input_components = s.components;
  c.in_color_space = s.components == 1   ? JCS_GRAYSCALE
                     : s.components == 4 ? JCS_CMYK
                     : s.components == 3 ? JCS_RGB
                                         : JCS_UNKNOWN;
  // Derives the stored colour space from in_color_space, so that must be set first. The overrides
  // follow, and the JFIF flag comes after them because jpeg_set_colorspace sets it too.
  jpeg_set_defaults(&c);
  if (s.components == 4 && s.ycck) jpeg_set_colorspace(&c, JCS_YCCK);
  if (s.components == 3 && s.rgb_stored) jpeg_set_colorspace(&c, JCS_RGB);
  c.write_JFIF_header = s.jfif ? TRUE : FALSE;
  c.density_unit = static_cast<UINT8>(s.density_unit);
  c.X_density = static_cast<UINT16>(s.x_density);
  c.Y_density = static_cast<UINT16>(s.y_density);
  jpeg_set_quality(&c, s.quality, TRUE);
  if (s.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  auto pixels = test_pixels(s.width, s.height, s.components);
  const std::size_t stride = static_cast<std::size_t>(s.width) * s.components;
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = pixels.data() + stride * c.next_scanline;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // The unnamed stream closes at the end of the statement, so the file is complete before a caller
  // opens it again.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> decode_direct(const std::vector<std::uint8_t>& jpeg, int denominator, int* width, int* height,
                                        int* components) {
  jpeg_decompress_struct c{};
  jpeg_error_mgr err{};
  // The standard handler ends the process on a fatal error, so pass only files libjpeg can decode.
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&c, TRUE);
  // CMYK and YCCK both come out as CMYK, since libjpeg has no conversion from them to RGB.
  c.out_color_space = c.jpeg_color_space == JCS_GRAYSCALE                                  ? JCS_GRAYSCALE
                      : (c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK) ? JCS_CMYK
                                                                                           : JCS_RGB;
  c.scale_num = 1;
  c.scale_denom = static_cast<unsigned>(denominator);
  jpeg_start_decompress(&c);
  // Valid only after jpeg_start_decompress, which settles the scaled size: 300 pixels at 1/2 give
  // an output width of 150.
  std::size_t stride = std::size_t{c.output_width} * static_cast<std::size_t>(c.output_components);
  std::vector<std::uint8_t> out(stride * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = out.data() + stride * c.output_scanline;
    jpeg_read_scanlines(&c, &row, 1);
  }
  *width = static_cast<int>(c.output_width);
  *height = static_cast<int>(c.output_height);
  *components = c.output_components;
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return out;
}

OpenFile::OpenFile(const std::filesystem::path& path, int flags) : UniqueFd(::open(path.c_str(), flags, 0644)) {}

// The returned block belongs to the caller, who releases it with GlobalFree.
fio::Handle32 file_data_of(const std::filesystem::path& path) {
  OpenFile f(path, O_RDONLY);
  auto get = bind<fio::GetFileDataFn>(fio::kOrdGetFileData);
  return get(f.fd(), 0, 0, 0);
}

// Leaves the block with its owner; if it cannot be locked, the result is an all-zero record.
fio::FioFileData copy_file_data(fio::Handle32 block) {
  fio::FioFileData d{};
  if (void* p = platform::win::GlobalLock(block)) {
    std::memcpy(&d, p, sizeof d);
    platform::win::GlobalUnlock(block);
  }
  return d;
}

namespace {

// Null except during run_read and run_write; the callbacks use these pointers unchecked.
HostRead* g_read = nullptr;
HostWrite* g_write = nullptr;

std::int32_t read_proc(fio::Handle32 request, std::int32_t zero, std::int32_t row, std::int32_t width,
                       std::int32_t count, fio::Handle32 table, std::uint32_t flags, std::int32_t mask,
                       std::int32_t mode) {
  HostRead& h = *g_read;
  EXPECT_EQ(handle_lookup(request), &h.request);
  EXPECT_EQ(zero, 0);
  ReadCall call{row, width, count, flags, mask, mode, 0, {}};
  auto* entries = static_cast<const std::uint32_t*>(handle_lookup(table));
  EXPECT_NE(entries, nullptr);
  if (entries == nullptr) return 0;
  // Only row-by-row tables carry the type at this index. In a target-size read the table has one
  // entry per row, so the same index can hold a row handle.
  if (h.request.target_flag == 0) call.type = entries[fio::kRowTableTypeIndex];
  for (std::int32_t r = 0; r < count; ++r) {
    auto* p = static_cast<const std::uint8_t*>(handle_lookup(entries[r], HandleKind::Pixels));
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return 0;
    // Copies the bytes, so a test can compare them after the read has ended. With bytes_per_row
    // left at 0 nothing is copied, which is enough for tests that only count calls.
    call.pixels.insert(call.pixels.end(), p, p + h.bytes_per_row);
  }
  // Recorded before the answer is asked for, so the call that stops a read is counted as well.
  h.calls.push_back(std::move(call));
  return h.answer(h.calls.back());
}

std::int32_t write_proc(std::uint32_t user, std::int32_t zero, std::int32_t row, std::int32_t, std::int32_t count,
                        std::uint32_t flags, std::int32_t, std::int32_t) {
  HostWrite& h = *g_write;
  EXPECT_EQ(user, 0x1234u);
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(flags, 1u);
  h.rows_asked.push_back(row);
  if (h.cancel_at) {
    std::int32_t r = h.cancel_at(row);
    if (r != 1) return r;
  }
  // The result is a handle to a cell that holds the row's handle. Both must outlive this function,
  // hence the statics; a row's handle stays registered until the next row is asked for.
  static std::uint32_t cell;
  static fio::Handle32 row_handle = 0, cell_handle = 0;
  if (row_handle) handle_release(row_handle);
  row_handle = handle_register(h.pixels.data() + h.stride * static_cast<std::size_t>(row), HandleKind::Pixels);
  cell = row_handle;
  if (!cell_handle) cell_handle = handle_register(&cell, HandleKind::HostRecord);
  return static_cast<std::int32_t>(cell_handle);
}

}  // namespace

std::int32_t run_read(const std::filesystem::path& path, HostRead& host, const std::filesystem::path& data_from) {
  fio::Handle32 data = file_data_of(data_from.empty() ? path : data_from);
  EXPECT_NE(data, 0u);
  // A value no test uses as a callback answer, so a missing file data block is not mistaken for a
  // stopped read.
  if (data == 0) return -1000;
  fio::Handle32 request = handle_register(&host.request, HandleKind::HostRecord);
  g_read = &host;
  OpenFile f(path, O_RDONLY);
  auto read = bind<fio::FileReadFn>(fio::kOrdFileRead);
  std::int32_t r = read(f.fd(), 0, data, request, read_proc, 0);
  g_read = nullptr;
  handle_release(request);
  platform::win::GlobalFree(data);
  return r;
}

std::int32_t run_write(const std::filesystem::path& path, std::uint32_t type, int width, int height, HostWrite& host,
                       std::int32_t resolution, fio::Handle32* file_data_out) {
  using namespace platform::win;
  // GHND zeroes the block, so the fields not set below are 0.
  HGLOBAL data = GlobalAlloc(GHND, sizeof(fio::FioFileData));
  auto* d = static_cast<fio::FioFileData*>(GlobalLock(data));
  d->image_type = type;
  d->width = static_cast<std::uint32_t>(width);
  d->height = static_cast<std::uint32_t>(height);
  d->x_resolution = resolution;
  d->y_resolution = resolution;
  GlobalUnlock(data);
  g_write = &host;
  std::int32_t r;
  {
    // The scope closes the descriptor before the result is returned, so the caller can read the
    // finished file.
    OpenFile f(path, O_WRONLY | O_CREAT | O_TRUNC);
    auto write = bind<fio::FileWriteFn>(fio::kOrdFileWrite);
    r = write(f.fd(), data, 0x1234, write_proc);
  }
  g_write = nullptr;
  // Passing file_data_out hands the block over to the caller, who must then free it.
  if (file_data_out != nullptr) *file_data_out = data;
  else GlobalFree(data);
  return r;
}

}  // namespace jpegfio::testing
