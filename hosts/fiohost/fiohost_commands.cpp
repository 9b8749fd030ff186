// The info, read and write commands of fiohost, and the write that the save command makes after its dialog.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <ostream>
#include <system_error>

#include "hosts/fiohost/fio_plugin.h"
#include "hosts/fiohost/fiohost_write.h"
#include "hosts/viohost/bmp_frames.h"
#include "platform/core/fd_io.h"
#include "platform/core/handle_table.h"
#include "platform/core/replace_file.h"
#include "platform/win/global_memory.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/win_records.h"
#include "platform/core/regular_file.h"

namespace fiohost {
namespace {

using platform::core::handle_lookup;
using platform::core::handle_register;
using platform::core::handle_release;
using platform::core::HandleKind;
using namespace platform::win;

using platform::core::UniqueFd;

UniqueFd open_to_read(const std::string& path) { return platform::core::open_regular_file(path); }

}  // namespace

// Opens the file, has the plug-in read its header through the descriptor, then fills in the two
// fields that need the path. The descriptor closes on return, so run_read opens the file again for
// the pixels. A nonzero block belongs to the caller, who must GlobalFree it; on failure nothing is
// left allocated here.
HGLOBAL open_file_data(FioPlugin& plugin, const std::string& path, std::ostream& err) {
  UniqueFd f = open_to_read(path);
  if (!f) {
    err << "Unable to open file " << path << ": " << platform::core::open_error_text(errno) << "\n";
    return 0;
  }
  // Cleared first so that an error reported below comes from this call and not from an earlier
  // one.
  c32ResetDLLErrInfo();
  HGLOBAL block = plugin.get_file_data(f.get(), 0, 0, 0);
  if (block == 0) {
    err << "kfDLLGetFileData failed: " << recorded_error() << "\n";
    return 0;
  }
  // Must come before the record is written to below and before copy_of, which copies a whole
  // FioFileData out of the block.
  if (GlobalSize(block) < sizeof(fio::FioFileData)) {
    err << "kfDLLGetFileData gave a block of " << GlobalSize(block) << " bytes\n";
    GlobalFree(block);
    return 0;
  }
  auto* d = static_cast<fio::FioFileData*>(GlobalLock(block));
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // The field holds 32 bits, so a larger size is held at the maximum instead of wrapping: a 5 GiB
  // file is given as 0xFFFFFFFF, not as 1 GiB. A size that cannot be read becomes 0 and does not
  // fail the call.
  d->file_size = ec ? 0 : static_cast<std::uint32_t>(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
  std::strncpy(d->file_name, path.c_str(), sizeof d->file_name - 1);
  GlobalUnlock(block);
  return block;
}

namespace {

// Takes the record by value, so that a caller can free the block and still use the fields, as
// run_info does. The block must hold at least a whole FioFileData, which open_file_data has
// checked.
fio::FioFileData copy_of(HGLOBAL block) {
  fio::FioFileData d{};
  std::memcpy(&d, GlobalLock(block), sizeof d);
  GlobalUnlock(block);
  return d;
}

// The picture a read delivers, as 24-bit pixels in blue, green, red order, rows top-down. Rows are kept in
// bands made as the rows arrive: a header claims a size, the plug-in's rows are what the file holds.
struct Picture {
  static constexpr std::uint32_t kBandRows = 64;
  // `components` counts the bytes of a pixel as the plug-in delivers it (1, 3 or 4); the stored
  // pixels take 3 whatever it is.
  std::uint32_t width = 0, height = 0, components = 3;
  std::vector<std::vector<std::uint8_t>> bands;
  std::int32_t answer = 1;
  // Set inside the callback, where an exception may not pass, and turned into a message by
  // run_read once the plug-in has returned.
  bool out_of_memory = false;

  std::size_t row_bytes() const { return std::size_t{width} * 3; }
  // Makes the missing bands up to the one that holds row y, which must be below `height`. The last
  // band is cut to the rows left: a height of 150 gives bands of 64, 64 and 22, and row 130 is the
  // third row of band 2. New bands are zeroed, so a row that was never delivered comes out black.
  // Throws std::bad_alloc when a band cannot be made.
  std::uint8_t* row(std::uint32_t y) {
    const std::size_t band = y / kBandRows;
    while (bands.size() <= band) {
      const std::uint32_t rows = std::min(kBandRows, height - static_cast<std::uint32_t>(bands.size()) * kBandRows);
      bands.emplace_back(row_bytes() * rows, 0);
    }
    return bands[band].data() + (y % kBandRows) * row_bytes();
  }
};
// How take_rows reaches the picture, as none of its arguments carries it. Set only around the
// file_read call in run_read, so one read can run at a time.
Picture* g_picture = nullptr;

// Turns one delivered pixel into blue, green, red. Grey is repeated three times; with four
// components each colour is scaled by the fourth, so 200 with 128 gives 200 * 128 / 255 = 100; RGB
// has its ends swapped.
void put_pixel(std::uint8_t* out, const std::uint8_t* in, std::uint32_t components) {
  if (components == 1) {
    out[0] = out[1] = out[2] = in[0];
  } else if (components == 4) {
    // The library hands out Adobe's inverted CMYK: a high value is little ink.
    out[2] = static_cast<std::uint8_t>(in[0] * in[3] / 255);
    out[1] = static_cast<std::uint8_t>(in[1] * in[3] / 255);
    out[0] = static_cast<std::uint8_t>(in[2] * in[3] / 255);
  } else {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
  }
}

// Row callback of file_read. `table` is the handle of an array of handles, one per delivered row,
// so pixels are reached through two lookups. Stores `count` rows from `row` on; 0 is returned for
// rows that cannot be taken, the picture's `answer` otherwise.
std::int32_t take_rows(fio::Handle32, std::int32_t, std::int32_t row, std::int32_t width, std::int32_t count,
                       fio::Handle32 table, std::uint32_t, std::int32_t, std::int32_t) {
  Picture& p = *g_picture;
  auto* entries = static_cast<const std::uint32_t*>(handle_lookup(table));
  // The width must be exactly the one run_read worked out, since the copy below steps by it. The
  // sum is made in 64 bits so that a large row plus count cannot wrap and pass the height test.
  if (entries == nullptr || width < 0 || count < 0 || row < 0 || static_cast<std::uint32_t>(width) != p.width ||
      static_cast<std::uint64_t>(row) + static_cast<std::uint64_t>(count) > p.height)
    return 0;
  for (std::int32_t r = 0; r < count; ++r) {
    auto* in = static_cast<const std::uint8_t*>(handle_lookup(entries[r], HandleKind::Pixels));
    if (in == nullptr) return 0;
    std::uint8_t* out = nullptr;
    try {
      out = p.row(static_cast<std::uint32_t>(row + r));
    } catch (const std::bad_alloc&) {
      // Stops the read; nothing may leave the callback into the plug-in.
      p.out_of_memory = true;
      return 0;
    }
    for (std::uint32_t x = 0; x < p.width; ++x) put_pixel(out + x * 3, in + x * p.components, p.components);
  }
  return p.answer;
}

// The counterpart of g_picture for writing: set by write_prepared around file_write and read by
// give_row.
WriteJob* g_source = nullptr;

// Row callback of file_write. Returns the handle of the job's cell, and the cell holds the handle
// of the row's pixels, so the plug-in again goes through two lookups. -1 answers a row outside the
// picture.
std::int32_t give_row(std::uint32_t, std::int32_t, std::int32_t row, std::int32_t, std::int32_t, std::uint32_t,
                      std::int32_t, std::int32_t) {
  WriteJob& s = *g_source;
  // With 64 x 48 pixels the stride is 192 and the buffer 9216 bytes: row 47 starts at 9024 and is
  // given, row 48 would start at 9216 and is refused.
  if (row < 0 || static_cast<std::size_t>(row) * s.stride >= s.pixels.size()) return -1;
  // Only one row is registered at a time: the previous row's handle ends as soon as the next row
  // is asked for.
  if (s.row_handle != 0) handle_release(s.row_handle);
  s.row_handle = handle_register(s.pixels.data() + static_cast<std::size_t>(row) * s.stride, HandleKind::Pixels);
  s.cell = s.row_handle;
  return static_cast<std::int32_t>(s.cell_handle);
}

const char* yes_no(bool b) { return b ? "yes" : "no"; }

}  // namespace

int run_info(FioPlugin& plugin, const std::string& file, std::ostream& out, std::ostream& err) {
  out << "formats: " << plugin.get_file_fmt_num() << "\n";
  HGLOBAL info = plugin.get_format_info();
  if (info != 0 && GlobalSize(info) >= sizeof(fio::FioFormatInfo)) {
    fio::FioFormatInfo f{};
    std::memcpy(&f, GlobalLock(info), sizeof f);
    GlobalUnlock(info);
    // Both texts are ended at their last place before they are printed as C strings, whatever the
    // plug-in left there.
    f.extension[3] = '\0';
    f.description[47] = '\0';
    out << "extension: " << f.extension << "\ndescription: " << f.description << "\n";
  }
  // Outside the size test, so that a block too small to print is freed as well. Missing format
  // information does not stop the command.
  if (info != 0) GlobalFree(info);
  HGLOBAL block = open_file_data(plugin, file, err);
  if (block == 0) return kPluginFailed;
  fio::FioFileData d = copy_of(block);
  GlobalFree(block);
  out << "width: " << d.width << "\nheight: " << d.height << "\nbits: " << d.bits_per_pixel
      << "\ntype: " << d.image_type << "\ncolour space: " << d.jpeg_color_space << "\nresolution: " << d.x_resolution
      << " " << d.y_resolution << "\njfif: " << yes_no(d.marker_flags & fio::kMarkerJfif)
      << "\nadobe: " << yes_no(d.marker_flags & fio::kMarkerAdobe)
      << "\nprogressive: " << yes_no(d.marker_flags & fio::kMarkerProgressive) << "\npreview: " << d.preview_valid
      << "\n";
  return kDone;
}

// Reads the header, settles the output size, lets take_rows collect the rows during file_read,
// then writes the BMP. The file data block stays allocated until the decoding is over, as the
// plug-in is handed it again.
int run_read(FioPlugin& plugin, const std::string& file, const std::string& bmp, int denominator, std::ostream& out,
             std::ostream& err) {
  HGLOBAL block = open_file_data(plugin, file, err);
  if (block == 0) return kPluginFailed;
  fio::FioFileData d = copy_of(block);
  // The picture, the file it becomes and the plug-in's decoding are all sized from the header.
  if (std::string why; !viohost::picture_fits(d.width, d.height, why)) {
    err << "refused: " << why << "\n";
    GlobalFree(block);
    return kPluginFailed;
  }
  fio::FioReadRequest request{};
  Picture p;
  p.components = d.image_type == fio::kTypeGrey8 ? 1 : d.image_type == fio::kTypeCmyk32 ? 4 : 3;
  if (denominator > 1) {
    request.target_flag = 1;
    // Whole-number division, with at least 1 left: 1001 at 1/8 gives 125, and 5 at 1/8 gives 0,
    // raised to 1.
    request.target_width = d.width / static_cast<std::uint32_t>(denominator);
    request.target_height = d.height / static_cast<std::uint32_t>(denominator);
    if (request.target_width == 0) request.target_width = 1;
    if (request.target_height == 0) request.target_height = 1;
  }
  p.width = request.target_flag ? request.target_width : d.width;
  p.height = request.target_flag ? request.target_height : d.height;
  // The handle refers to a local record, so it has to be released before this function returns.
  fio::Handle32 request_handle = handle_register(&request, HandleKind::HostRecord);
  g_picture = &p;
  std::int32_t result;
  {
    UniqueFd f = open_to_read(file);
    c32ResetDLLErrInfo();
    result = plugin.file_read(f.get(), 0, block, request_handle, take_rows, 0);
  }
  g_picture = nullptr;
  handle_release(request_handle);
  GlobalFree(block);
  // Tested before the result, so that the user is told of the memory shortage rather than of a
  // read the callback itself stopped.
  if (p.out_of_memory) {
    err << "cannot hold the " << p.width << " x " << p.height << " picture of " << file << ": out of memory\n";
    return kPluginFailed;
  }
  if (result != 1) {
    err << "kfDLLFileRead gave " << result << ": " << recorded_error() << "\n";
    return kPluginFailed;
  }
  // A warning is the library's word that the file is damaged or unusual: rows it could not decode are
  // filled in. The picture is written, and the status says it is not the file's own.
  const bool warned = c32GetDLLErrInfo().has_value();
  if (warned) err << "warning: " << file << " is damaged or unusual: " << recorded_error() << "\n";

  BITMAPINFOHEADER h;
  h.biWidth = static_cast<LONG>(p.width);
  h.biHeight = static_cast<LONG>(p.height);
  h.biBitCount = 24;
  std::string why;
  // The writer asks for rows from the bottom up while the picture is kept top-down: with a height
  // of 48, row 0 from the bottom is row 47 here.
  const bool written = viohost::write_bmp24_rows(
      bmp, h, [&p](std::uint32_t from_bottom) { return p.row(p.height - 1 - from_bottom); }, why);
  if (!written) {
    err << why << "\n";  // it names the file and the system's reason
    return kHostFile;
  }
  out << "read " << p.width << " x " << p.height << "\n";
  return warned ? kDamagedRead : kDone;
}

// Needs no plug-in: it reads the BMP, converts it to 24 bits, repacks the rows for give_row and
// describes them in a new file data block, which the job then owns.
int prepare_write(const std::string& bmp, WriteJob& job, std::ostream& err) {
  viohost::Dib in, rgb;
  std::string why;
  bool converted = false;
  try {
    converted = viohost::read_bmp(bmp, in, why) && viohost::to_24(in, rgb);
  } catch (const std::bad_alloc&) {
    why = viohost::kNoMemoryForPixels;
  }
  if (!converted) {
    err << "cannot read " << bmp << ": " << (why.empty() ? "unsupported picture" : why) << "\n";
    return kHostFile;
  }
  in = viohost::Dib();  // not needed past here: its memory is free for the copies below
  BITMAPINFOHEADER h = viohost::dib_header(rgb);
  job.width = static_cast<std::uint32_t>(h.biWidth);
  // A BMP with negative height stores its rows top-down; only the magnitude is the height, and the
  // sign is used again when rows are picked below.
  job.height = static_cast<std::uint32_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  // DIB rows are padded to a multiple of 4 bytes and the job's are not: a width of 5 takes 16
  // bytes in the source and 15 in the job.
  const std::size_t dib_row = dib_stride(h.biWidth, 24);
  job.stride = std::size_t{job.width} * 3;
  try {
    job.pixels.resize(job.stride * job.height);
  } catch (const std::bad_alloc&) {
    err << "cannot read " << bmp << ": " << viohost::kNoMemoryForPixels << "\n";
    return kHostFile;
  }
  // At 24 bits there is no colour table, so the pixels start right after the 40-byte header.
  const std::uint8_t* bits = rgb.data() + 40;
  for (std::uint32_t y = 0; y < job.height; ++y) {
    const std::uint8_t* src = bits + dib_row * (h.biHeight > 0 ? job.height - 1 - y : y);
    std::uint8_t* dst = job.pixels.data() + job.stride * y;
    for (std::uint32_t x = 0; x < job.width; ++x) {
      dst[x * 3] = src[x * 3 + 2];
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
  }

  // GHND zeroes the block, so the fields not set below reach the plug-in as 0.
  job.file_data = GlobalAlloc(GHND, sizeof(fio::FioFileData));
  auto* d = static_cast<fio::FioFileData*>(GlobalLock(job.file_data));
  d->image_type = fio::kTypeRgb24;
  d->bits_per_pixel = 24;
  d->width = job.width;
  d->height = job.height;
  // Pixels per metre to dots per inch x 10000.
  d->x_resolution = static_cast<std::int32_t>(std::int64_t{h.biXPelsPerMeter} * 254);
  d->y_resolution = static_cast<std::int32_t>(std::int64_t{h.biYPelsPerMeter} * 254);
  GlobalUnlock(job.file_data);
  return kDone;
}

// Frees only the file data; the row and cell handles last no longer than write_prepared, which
// releases them itself.
WriteJob::~WriteJob() {
  if (file_data != 0) GlobalFree(file_data);
}

// Collects the first obstacle in `why`; an empty `why` means none was found. A target that does
// not exist yet is no obstacle. Creates nothing, so write_prepared still reports its own failures.
bool target_can_be_written(const std::string& file, std::ostream& err) {
  namespace fs = std::filesystem;
  // Links are followed as in write_prepared, so the path tested is the one that will be replaced.
  const fs::path target = platform::core::follow_user_links(file);
  std::string why;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) why = "it is a folder";
    else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  } else if (errno != ENOENT && errno != ENOTDIR) {  // else the folder says why
    why = std::strerror(errno);
  }
  if (why.empty()) {
    // The new file is made beside the target, so its folder must be there and take it.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A bare name such as out.jpg has no parent path, so "." is tested. Making an entry in a
    // folder takes both write and search permission, hence the two access bits further down.
    if (::stat(folder.c_str(), &st) != 0)
      why = "the folder " + folder.string() +
            (errno == ENOENT ? " does not exist" : ": " + std::string(std::strerror(errno)));
    else if (!S_ISDIR(st.st_mode)) why = folder.string() + " is not a folder";
    else if (::access(folder.c_str(), W_OK | X_OK) != 0)
      why = "the folder " + folder.string() + ": " + std::strerror(errno);
  }
  if (why.empty()) return true;
  err << "cannot write " << file << ": " << why << "\n";
  return false;
}

// Expects a job filled by prepare_write. Opens the replacement, registers the cell, runs the
// plug-in with give_row as its source, drops the handles and only then commits or discards.
int write_prepared(FioPlugin& plugin, WriteJob& job, const std::string& file, std::ostream& out, std::ostream& err) {
  // A new file beside the target, renamed over it only when the write succeeded.
  platform::core::ReplacementFile target;
  if (!target.open(platform::core::follow_user_links(file))) {
    err << "cannot create a file beside " << file << ": " << std::strerror(target.error()) << "\n";
    return kHostFile;
  }
  // The handle points into the job itself, so the job must stay where it is during the write.
  job.cell_handle = handle_register(&job.cell, HandleKind::HostRecord);
  g_source = &job;
  c32ResetDLLErrInfo();
  std::int32_t result = plugin.file_write(target.fd(), job.file_data, 0, give_row);
  g_source = nullptr;
  // give_row releases a row only when the next is asked for, so the last one is still registered
  // here; 0 means no row was ever asked for.
  if (job.row_handle != 0) handle_release(job.row_handle);
  handle_release(job.cell_handle);
  job.row_handle = job.cell_handle = 0;
  if (result != 1) {
    target.discard();
    err << "kfDLLFileWrite gave " << result << ": " << recorded_error() << "\n";
    return kPluginFailed;
  }
  if (!target.commit()) {
    err << "cannot replace " << file << ": " << std::strerror(target.error()) << "\n";
    return kHostFile;
  }
  out << "wrote " << job.width << " x " << job.height << "\n";
  return kDone;
}

int run_write(FioPlugin& plugin, const std::string& bmp, const std::string& file, std::ostream& out,
              std::ostream& err) {
  WriteJob job;
  const int prepared = prepare_write(bmp, job, err);
  return prepared != kDone ? prepared : write_prepared(plugin, job, file, out, err);
}

}  // namespace fiohost
