// SaveVideo of the FLIC plug-in: asks the host for the frames of a job, reduces them to 8 bits through PAL
// when the options say so, and writes the FLIC file through a new file renamed into place, so that the
// previous file survives a failed save.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/packed_dib.h"
#include "platform/core/byte_codec.h"
#include "platform/core/fd_io.h"
#include "platform/core/regular_file.h"
#include "platform/core/replace_file.h"
#include "platform/win/k32comm/k32comm.h"
#include "palette/pal_api.h"
#include "plugins/flicplug/codec/flic_frame_encoder.h"
#include "plugins/flicplug/flic_operations.h"
#include "plugins/flicplug/flic_save_options.h"
#include "plugins/flicplug/flicplug_state.h"

namespace flicplug {
namespace {

using flic::kErrCreate;
using flic::kErrFormat;
using flic::kErrOutOfMemory;
using flic::kErrWrite;

// The contract's frame callback is the one PAL takes.
static_assert(std::is_same_v<::PalFrameProc, vio::PalFrameProc>);

// One save job; PAL's frame callback finds it here (one save job at a time in a process).
struct SaveRun {
  Kind kind = Kind::Flc;
  vio::KvSaveInfo* job = nullptr;
  vio::KvSaveProc proc = nullptr;
  FlcSaveOptions* opts = nullptr;
  FlcFormatPair* pair = nullptr;
  int width = 0, height = 0, depth = 8;
  bool reducing = false, optimised = false, heap_created = false;
  std::string spool_path;
  int spool_fd = -1;
  bool spool_reading = false;
  std::vector<std::uint8_t> spool_buffer;
  std::vector<std::uint8_t> reduced;        // 8-bit rows of the job's size
  std::vector<std::uint8_t> reduced_table;  // the output palette as RGBQUAD bytes
  int reduced_colours = 256;
  std::vector<std::uint8_t> scratch;  // a host frame brought to the wanted format
  std::string out_path;
  platform::core::ReplacementFile out;
  std::uint64_t written = 0;
  int header_error = 0;  // errno of a failed header rewrite
};
SaveRun* g_run = nullptr;

std::int32_t send(SaveRun& r, std::int32_t code, std::int32_t a, std::int32_t b, void* data, void* out) {
  return r.proc(r.job, code, a, b, data, out);
}

LONG pal_frame_proc(std::intptr_t user, LONG frame, const BYTE** dib) {
  auto* job = reinterpret_cast<vio::KvSaveInfo*>(user);
  SaveRun* r = g_run;
  if (r == nullptr || job != r->job) return 0;
  if (r->spool_fd >= 0) {
    off_t pos = ::lseek(r->spool_fd, 0, SEEK_CUR);
    job->progress = pos > 0 ? static_cast<std::uint32_t>(pos) : 0;
    send(*r, vio::kSaveProgress, 0, 0, nullptr, nullptr);
  }
  const std::uint8_t* out = nullptr;
  std::int32_t result = send(*r, vio::kSaveFrame, frame, 1, &r->pair->wanted, &out);
  if (dib) *dib = out;
  return result;
}

BITMAPINFOHEADER header_for(int width, int height, int bits) {
  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = static_cast<WORD>(bits);
  h.biSizeImage = static_cast<DWORD>(platform::win::dib_stride(width, bits) * static_cast<std::uint64_t>(height));
  h.biClrUsed = bits == 8 ? 256 : 0;
  return h;
}

// A frame of the host (or of the spool) in the wanted format: bottom-up rows of the job's size.
struct Frame {
  const std::uint8_t* bits = nullptr;
  const std::uint8_t* colours = nullptr;
  int colour_count = 0;
};

// Checks a host frame against the wanted header and converts what can be converted (top-down rows, other
// depths to 24 bits); false for a frame that does not fit the job.
bool normalise(SaveRun& r, const common::PackedDib& d, Frame& out) {
  const BITMAPINFOHEADER& want = r.pair->wanted.bmiHeader;
  const BITMAPINFOHEADER& h = d.header;
  if (h.biCompression != BI_RGB || h.biWidth != want.biWidth || common::dib_rows(h) != std::uint64_t(want.biHeight))
    return false;
  const std::size_t rows = static_cast<std::size_t>(want.biHeight);
  const std::size_t stride = platform::win::dib_stride(want.biWidth, want.biBitCount);
  const std::uint8_t* bits = d.bits.data();
  try {
    if (h.biBitCount != want.biBitCount) {
      if (want.biBitCount != 24 || !common::dib_convertible(h)) return false;
      r.scratch.resize(stride * rows);
      if (!common::dib_to_24(d, r.scratch.data())) return false;
      bits = r.scratch.data();
    }
    if (h.biHeight < 0) {  // top-down: turn the rows round
      std::vector<std::uint8_t> flipped(stride * rows);
      for (std::size_t y = 0; y < rows; ++y) std::memcpy(&flipped[y * stride], bits + (rows - 1 - y) * stride, stride);
      r.scratch.swap(flipped);
      bits = r.scratch.data();
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  out.bits = bits;
  out.colours = d.colours.data();
  out.colour_count = static_cast<int>(d.colours.size() / 4);
  return true;
}

std::int32_t prepare_palette(SaveRun& r, std::int32_t count) {
  try {
    r.reduced.assign(platform::win::dib_stride(r.width, 8) * static_cast<std::size_t>(r.height), 0);
  } catch (const std::bad_alloc&) {
    return report(kErrOutOfMemory, kModuleWrite, 301);
  }
  BITMAPINFO* out = &r.pair->output;
  LONG result;
  if (r.opts->palette_choice == kChoiceOptimized) {
    if (LONG h = pal_CreateNodeHeap(); h <= 0) return h;
    r.heap_created = true;
    if (!r.spool_path.empty()) {
      r.spool_fd = ::open(r.spool_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (r.spool_fd < 0) return report(flic::kErrSpoolCreate, kModuleWrite, 303);
    }
    g_run = &r;
    result = pal_GetOTCommPal(out, 0, count - 1, r.spool_fd, reinterpret_cast<std::intptr_t>(r.job), pal_frame_proc);
    if (result <= 0) return result;
    if (r.spool_fd >= 0) {
      ::close(r.spool_fd);
      r.spool_fd = ::open(r.spool_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (r.spool_fd < 0) return report(flic::kErrSpoolOpen, kModuleWrite, 305);
      r.spool_reading = true;
      try {
        r.spool_buffer.resize(kBitmapInfoHeaderSize + platform::win::dib_stride(r.width, 24) * r.height);
      } catch (const std::bad_alloc&) {
        return report(kErrOutOfMemory, kModuleWrite, 306);
      }
    }
    return 1;
  }
  if (r.opts->palette_choice == kChoiceFile) {
    std::string file(r.opts->custom_palette_file,
                     strnlen(r.opts->custom_palette_file, sizeof r.opts->custom_palette_file));
    result = pal_GetPal(out, file.c_str());
  } else {
    result = pal_GetCommPal(out, r.opts->palette_choice);
  }
  return result <= 0 ? result : 1;
}

void release_palette(SaveRun& r) {
  if (r.spool_fd >= 0) ::close(r.spool_fd);
  r.spool_fd = -1;
  if (!r.spool_path.empty()) ::unlink(r.spool_path.c_str());
  pal_FreeNodeHeap();
  r.reduced.clear();
  r.spool_buffer.clear();
  g_run = nullptr;
}

// Reads the next spooled 24-bit frame: a 32-bit size, then a packed DIB of that size.
std::int32_t read_spooled(SaveRun& r, common::PackedDib& d) {
  std::uint8_t size_bytes[4];
  if (platform::core::read_full(r.spool_fd, size_bytes, 4) != 4) return report(flic::kErrSpoolRead, kModuleWrite, 501);
  std::uint32_t size = platform::core::load_le32(size_bytes);
  if (size > r.spool_buffer.size() ||
      platform::core::read_full(r.spool_fd, r.spool_buffer.data(), size) != ssize_t(size))
    return report(flic::kErrSpoolRead, kModuleWrite, 502);
  if (!common::parse_packed_dib(std::span(r.spool_buffer).first(size), d))
    return report(flic::kErrSpoolRead, kModuleWrite, 502);
  return 1;
}

std::int32_t reduce(SaveRun& r, const Frame& f) {
  const BITMAPINFOHEADER h24 = header_for(r.width, r.height, 24);
  switch (r.opts->palette_choice) {
    case kChoiceOptimized: return pal_GetOTDiffusionData(f.bits, &h24, r.reduced.data());
    case kChoiceFile: return pal_GetCTDiffusionData(f.bits, &h24, r.reduced.data(), &r.pair->output);
    default: return pal_GetDiffusionData(f.bits, &h24, r.reduced.data(), r.opts->palette_choice);
  }
}

std::vector<std::uint8_t> postage_stamp(SaveRun& r) {
  std::vector<std::uint8_t> chunk;
  const std::uint8_t* dib = nullptr;
  if (send(r, vio::kSaveThumbnail, 0, 1, &r.pair->wanted, &dib) == 0 || dib == nullptr) return chunk;
  common::PackedDib d;
  if (!common::view_packed_dib(dib, d) || d.header.biCompression != BI_RGB) return chunk;
  flic::StampSource s;
  s.bits = d.bits.data();
  s.width = d.header.biWidth;
  s.height = static_cast<int>(common::dib_rows(d.header));
  s.bits_per_pixel = d.header.biBitCount;
  s.stride = platform::win::dib_stride(d.header.biWidth, d.header.biBitCount);
  s.colour_table = d.colours.data();
  s.colours = static_cast<std::uint32_t>(d.colours.size() / 4);
  s.top_down = d.header.biHeight < 0;
  flic::append_postage_stamp(s, r.width, r.height, chunk);
  return chunk;
}

// Writes the header at the start of the file: frame count, file size, frame-1 offset.
bool finish_header(SaveRun& r, std::uint32_t frames) {
  flic::FlicHeader h = flic::make_header(r.kind, r.width, r.height, static_cast<int>(frames), r.job->frame_rate);
  h.file_size = static_cast<std::uint32_t>(r.written);
  h.frame1 = flic::kHeaderSize;
  std::vector<std::uint8_t> bytes = flic::encode_header(h);
  if (platform::core::pwrite_full(r.out.fd(), bytes.data(), bytes.size(), 0)) return true;
  r.header_error = errno;
  return false;
}

// The frames of the job into the open output file. 1 done, 0 stopped by the host (frames_done says how far).
std::int32_t write_frames(SaveRun& r, std::int32_t count, std::int32_t& frames_done) {
  std::optional<flic::FrameEncoder> encoder;
  try {
    encoder.emplace(r.kind, r.width, r.height);
  } catch (const std::bad_alloc&) {
    return report(kErrOutOfMemory, kModuleWrite, 101);
  }
  const int pixel_bytes = r.depth == 16 ? 2 : 1;
  const std::size_t stride = flic::line_stride(static_cast<std::size_t>(r.width) * pixel_bytes);
  for (std::int32_t i = 0; i < count; ++i) {
    std::vector<std::uint8_t> stamp;
    if (i == 0 && r.kind != Kind::Fli) stamp = postage_stamp(r);

    common::PackedDib d;
    if (r.spool_reading) {
      if (std::int32_t s = read_spooled(r, d); s != 1) return s;
    } else {
      const std::uint8_t* dib = nullptr;
      if (send(r, vio::kSaveFrame, i, 1, &r.pair->wanted, &dib) <= 0) return 0;
      if (!common::view_packed_dib(dib, d)) return report(kErrFormat, kModuleWrite, 110);
    }
    Frame f;
    if (!normalise(r, d, f)) return report(kErrFormat, kModuleWrite, 110);

    const std::uint8_t* table = nullptr;
    int colours = 0;
    const std::uint8_t* bits = f.bits;
    if (r.reducing) {
      if (LONG s = reduce(r, f); s <= 0) return s;
      bits = r.reduced.data();
      table = r.reduced_table.data();
      colours = r.reduced_colours;
    } else if (pixel_bytes == 1) {
      table = f.colours;
      colours = f.colour_count;
    }
    const auto& chunk = encoder->encode(flic::ConstPicture(bits, r.width, r.height, pixel_bytes, stride), table,
                                        colours, stamp.empty() ? nullptr : &stamp);
    if (!r.out.write(chunk.data(), chunk.size())) return report(kErrWrite, kModuleWrite, 105);
    r.written += chunk.size();
    frames_done = i + 1;
    r.job->progress = static_cast<std::uint32_t>(r.written);
    send(r, vio::kSaveProgress, 0, 0, nullptr, nullptr);
  }
  return 1;
}

std::int32_t run_save(SaveRun& r) {
  vio::KvSaveInfo* job = r.job;
  const std::int32_t count = job->frame_count;
  r.reducing = r.depth == 8 && r.opts->use_common_palette != 0;
  r.optimised = r.reducing && r.opts->palette_choice == kChoiceOptimized;
  job->audio_deliveries = 0;
  job->frame_deliveries = static_cast<std::uint32_t>(count);
  if (r.optimised) {
    const char* temp = nullptr;
    send(r, vio::kSaveTempFile, 0, 0, nullptr, &temp);
    if (temp != nullptr && *temp != '\0') r.spool_path.assign(temp, strnlen(temp, kPathChars - 1));
    else job->frame_deliveries *= 2;  // the frames are asked twice
  }
  BITMAPINFO& wanted = r.pair->wanted;
  if (r.reducing) {
    wanted = BITMAPINFO{};
    wanted.bmiHeader = header_for(r.width, r.height, 24);
  } else {
    wanted = r.pair->output;
  }

  // From here on, however the save ends, the host hears 29 and 26.
  std::int32_t result = 0;
  std::int32_t frames_done = 0;
  do {
    if (send(r, vio::kSaveBegin, 0, 0, &wanted, nullptr) <= 0) break;
    if (send(r, vio::kSaveVideoFormat, 0, 0, &wanted, nullptr) <= 0) break;
    if (r.reducing) {
      result = prepare_palette(r, count);
      if (result <= 0) break;
      result = 0;
      const BITMAPINFO& o = r.pair->output;
      r.reduced_colours =
          o.bmiHeader.biClrUsed && o.bmiHeader.biClrUsed <= 256 ? static_cast<int>(o.bmiHeader.biClrUsed) : 256;
      r.reduced_table.assign(1024, 0);
      for (int k = 0; k < 256; ++k) {
        r.reduced_table[4 * k] = o.bmiColors[k].rgbBlue;
        r.reduced_table[4 * k + 1] = o.bmiColors[k].rgbGreen;
        r.reduced_table[4 * k + 2] = o.bmiColors[k].rgbRed;
      }
    }
    // A link named as the output stays a link: the file it names gets the new content.
    if (!r.out.open(platform::core::follow_user_links(r.out_path))) {
      result = report(kErrCreate, kModuleWrite, 102);
      break;
    }
    std::vector<std::uint8_t> head =
        flic::encode_header(flic::make_header(r.kind, r.width, r.height, count, job->frame_rate));
    if (!r.out.write(head.data(), head.size())) {
      result = report(kErrWrite, kModuleWrite, 201);
      break;
    }
    r.written = head.size();
    result = write_frames(r, count, frames_done);
    if (result == 1 || (result == 0 && frames_done > 0)) {
      // Done, or stopped by the host: finished as an early close, with the frames written so far.
      std::uint32_t frames = result == 1 ? static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(frames_done);
      if (!finish_header(r, frames) || !r.out.commit()) {
        result = report(kErrWrite, kModuleWrite, 601);
        break;
      }
    }
  } while (false);

  // A write that failed names its system cause beside the recorded failure (a full disk, a size limit).
  if (result < 0) c32SetDLLErrCause(r.out.error() != 0 ? r.out.error() : r.header_error);
  send(r, vio::kSaveVideoEnd, 0, 0, nullptr, nullptr);
  send(r, vio::kSaveEnd, 0, 0, nullptr, nullptr);
  r.out.discard();  // a failed save leaves the old file as it was
  if (r.reducing) release_palette(r);
  return result;
}

}  // namespace

std::int32_t save_video(Kind kind, vio::KvSaveInfo* job, vio::KvSaveProc proc) {
  if (job == nullptr || proc == nullptr) return report(kErrFormat, kModuleWrite, 109);
  // The header holds 16 bits of frame count.
  if (job->frame_count < 0 || job->frame_count > 0xFFFF) return report(kErrFormat, kModuleWrite, 107);
  if (job->width == 0 || job->height == 0) return report(kErrFormat, kModuleWrite, 108);
  Locked<FlcSaveOptions> opts(job->options);
  if (!opts) return report(kErrFormat, kModuleWrite, 109);
  Locked<FlcFormatPair> pair(opts->format_pair);
  if (!pair) return report(kErrFormat, kModuleWrite, 109);
  SaveRun r;
  r.kind = kind;
  r.job = job;
  r.proc = proc;
  r.opts = opts.get();
  r.pair = pair.get();
  r.width = job->width;
  r.height = job->height;
  r.depth = kind == Kind::Flx ? 16 : 8;
  BITMAPINFOHEADER& out = pair->output.bmiHeader;
  DWORD colours = out.biClrUsed;
  out = header_for(r.width, r.height, r.depth);
  out.biClrUsed = r.depth == 8 ? (colours ? colours : 256) : 0;
  r.out_path.assign(job->file_name, strnlen(job->file_name, sizeof job->file_name));
  if (r.out_path.empty()) return report(kErrCreate, kModuleWrite, 102);
  return run_save(r);
}

}  // namespace flicplug
