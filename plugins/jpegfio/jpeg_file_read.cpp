// Decoding a JPEG file for the host: row by row through the host's callback, or reduced to a target size
// (scaled decoding by 1/2, 1/4 or 1/8, then nearest-neighbour) and handed over in one callback.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/core/handle_table.h"
#include "platform/core/trace.h"
#include "plugins/jpegfio/file_data_block.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_glue.h"

namespace jpegfio {
namespace {

using platform::core::handle_register;
using platform::core::handle_release;
using platform::core::HandleKind;

// The library's spill files go to the current directory: the temporary folder for the length of a read.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::error_code ec;
    previous_ = std::filesystem::current_path(ec);
    if (ec) return;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::filesystem::current_path(temp, ec);
    switched_ = !ec;
  }
  ~TemporaryDirectory() {
    std::error_code ec;
    if (switched_) std::filesystem::current_path(previous_, ec);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  bool switched_ = false;
};

// Handles given to the host for the length of a read.
class HandleSet {
 public:
  ~HandleSet() {
    for (auto h : handles_) handle_release(h);
  }
  fio::Handle32 add(void* p, HandleKind kind) {
    fio::Handle32 h = handle_register(p, kind);
    if (h == 0) throw std::bad_alloc();
    handles_.push_back(h);
    return h;
  }

 private:
  std::vector<fio::Handle32> handles_;
};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Malloced = std::unique_ptr<T, FreeDeleter>;

void choose_output(jpeg_decompress_struct& c) {
  switch (c.jpeg_color_space) {
    case JCS_GRAYSCALE: c.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: c.out_color_space = JCS_CMYK; break;
    default: c.out_color_space = JCS_RGB; break;
  }
}

std::uint32_t output_type(const jpeg_decompress_struct& c) {
  switch (c.out_color_space) {
    case JCS_GRAYSCALE: return fio::kTypeGrey8;
    case JCS_CMYK: return fio::kTypeCmyk32;
    default: return fio::kTypeRgb24;
  }
}

struct ReadState {
  int file;
  fio::Handle32 request_handle;
  const fio::FioReadRequest* request;
  fio::FioRowProc proc;
  std::int32_t held = 0;  // the result so far: 0 before the first callback, then the last callback's
};

std::int32_t read_rows(ReadState& s) {
  DecompressObject c(s.file);
  jpeg_read_header(c.get(), TRUE);
  refuse_picture_beyond_file(c.get(), s.file);
  choose_output(*c.get());
  jpeg_start_decompress(c.get());
  const bool cmyk = c->out_color_space == JCS_CMYK;
  const std::size_t stride = std::size_t{c->output_width} * static_cast<std::size_t>(c->output_components);
  std::vector<JSAMPLE> row(stride);
  std::uint32_t table[fio::kRowTableEntries] = {};
  HandleSet handles;
  table[0] = handles.add(row.data(), HandleKind::Pixels);
  table[fio::kRowTableTypeIndex] = output_type(*c.get());
  const fio::Handle32 table_handle = handles.add(table, HandleKind::Other);
  const std::uint32_t height = c->output_height;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint32_t flags = fio::kRowFlagEvery;
    if (y == 0) flags |= fio::kRowFlagFirst;
    if (y + 1 == height) flags |= fio::kRowFlagLast;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(c.get(), rows, 1);
    // The decoded width, not the file data's: the host reads exactly the row it was given.
    s.held = s.proc(s.request_handle, 0, static_cast<std::int32_t>(y), static_cast<std::int32_t>(c->output_width), 1,
                    table_handle, flags, cmyk ? fio::kMaskCmyk : fio::kMaskDefault,
                    cmyk ? fio::kModeCmyk : fio::kModeDefault);
    if (s.held <= 0) return s.held;
  }
  jpeg_finish_decompress(c.get());
  return 1;
}

int scale_denominator(std::uint32_t width, std::uint32_t height, std::uint32_t tw, std::uint32_t th) {
  std::uint32_t r = std::min(height / th, width / tw);
  int d = 1;
  while (d < 8 && static_cast<std::uint32_t>(d) * 2 <= r) d *= 2;
  return d;
}

// Nearest-neighbour reduction of the decoded rows into a new zero-filled target, each of whose rows is
// registered for the host. False once the failure is recorded.
bool reduce_nearest(JSAMPARRAY decoded, std::uint32_t dw, std::uint32_t dh, std::size_t comps, std::uint32_t tw,
                    std::uint32_t th, Malloced<std::uint8_t>& pixels, Malloced<std::uint32_t>& rows,
                    HandleSet& handles) {
  // The target's pixels have the decoded image's bytes per pixel, whatever the file data says.
  const std::uint64_t row_bytes = (std::uint64_t{tw} * comps * 8 + 7) / 8;
  // A target larger than the machine's memory is refused before the product can overflow.
  if (row_bytes <= memory_limit() / th) pixels.reset(static_cast<std::uint8_t*>(std::calloc(row_bytes * th, 1)));
  if (!pixels) {
    platform::core::trace(platform::core::TraceArea::Jpegfio, "read refused: no memory for a target of %u x %u", tw,
                          th);
    record_failure(fio::kErrorNoMemory, 319);
    return false;
  }
  rows.reset(static_cast<std::uint32_t*>(std::calloc(th, sizeof(std::uint32_t))));
  if (!rows) return false;
  Malloced<std::int64_t> columns(static_cast<std::int64_t*>(std::calloc(tw, sizeof(std::int64_t))));
  if (!columns) {
    record_failure(fio::kErrorNoMemory, 799);
    return false;
  }
  const double sx = static_cast<double>(dw) / tw, sy = static_cast<double>(dh) / th;
  for (std::uint32_t i = 0; i < tw; ++i) columns.get()[i] = static_cast<std::int64_t>(i * sx + 0.5);
  for (std::uint32_t j = 0; j < th; ++j) {
    std::uint8_t* out = pixels.get() + row_bytes * j;
    rows.get()[j] = handles.add(out, HandleKind::Pixels);
    std::uint64_t sj = static_cast<std::uint64_t>(j * sy);
    if (sj >= dh) continue;
    const JSAMPLE* in = decoded[sj];
    for (std::uint32_t i = 0; i < tw; ++i) {
      std::int64_t si = columns.get()[i];
      if (si >= static_cast<std::int64_t>(dw)) continue;  // beyond the last decoded column: stays zero
      std::memcpy(out + i * comps, in + static_cast<std::size_t>(si) * comps, comps);
    }
  }
  return true;
}

std::int32_t read_at_size(ReadState& s) {
  const std::uint32_t tw = s.request->target_width, th = s.request->target_height;
  if (tw == 0 || th == 0) {
    platform::core::trace(platform::core::TraceArea::Jpegfio, "read refused: target size %u x %u", tw, th);
    record_failure(fio::kErrorNoTargetSize, 287);
    return 0;
  }
  DecompressObject c(s.file);
  jpeg_read_header(c.get(), TRUE);
  refuse_picture_beyond_file(c.get(), s.file);
  choose_output(*c.get());
  c->scale_num = 1;
  c->scale_denom = static_cast<unsigned>(scale_denominator(c->image_width, c->image_height, tw, th));
  jpeg_start_decompress(c.get());
  const std::uint32_t dw = c->output_width, dh = c->output_height;
  const std::size_t comps = static_cast<std::size_t>(c->output_components);
  JSAMPARRAY decoded = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c.get()), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(dw * comps), dh);
  while (c->output_scanline < dh) jpeg_read_scanlines(c.get(), decoded + c->output_scanline, dh - c->output_scanline);

  Malloced<std::uint8_t> pixels;
  Malloced<std::uint32_t> rows;
  HandleSet handles;
  if (tw == dw && th == dh) {
    // The decoded picture already has the target size: its rows go to the host as they are.
    rows.reset(static_cast<std::uint32_t*>(std::calloc(th, sizeof(std::uint32_t))));
    if (!rows) return 0;
    for (std::uint32_t j = 0; j < th; ++j) rows.get()[j] = handles.add(decoded[j], HandleKind::Pixels);
  } else if (!reduce_nearest(decoded, dw, dh, comps, tw, th, pixels, rows, handles)) {
    return 0;
  }
  const fio::Handle32 table = handles.add(rows.get(), HandleKind::Other);
  s.held = s.proc(s.request_handle, 0, 0, static_cast<std::int32_t>(tw), static_cast<std::int32_t>(th), table, 0, 0, 0);
  if (s.held <= 0) return s.held;
  jpeg_finish_decompress(c.get());
  return 1;
}

}  // namespace

std::int32_t CFioJpegDLL::FileRead(int file, fio::Handle32 file_data, fio::Handle32 request, fio::FioRowProc proc) {
  ReadState s{file, request, nullptr, proc};
  try {
    LockedFileData data(file_data);
    s.request = static_cast<const fio::FioReadRequest*>(platform::core::handle_lookup(request));
    if (!data || s.request == nullptr || proc == nullptr) {
      platform::core::trace(platform::core::TraceArea::Jpegfio, "read refused: no file data, request or row callback");
      return 0;
    }
    TemporaryDirectory in_temp;
    return s.request->target_flag == 0 ? read_rows(s) : read_at_size(s);
  } catch (...) {
    return s.held;
  }
}

}  // namespace jpegfio
