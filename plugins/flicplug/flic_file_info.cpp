// CheckFormat, GetFileInfo, FreeFileInfo, GetPreview and GetMiscData of the FLIC plug-in.
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "platform/core/byte_codec.h"
#include "platform/core/mul_div.h"
#include "platform/core/trace.h"
#include "platform/win/global_memory.h"
#include "plugins/flicplug/codec/byte_source.h"
#include "plugins/flicplug/codec/flic_chunks.h"
#include "plugins/flicplug/codec/flic_format.h"
#include "plugins/flicplug/codec/flic_index.h"
#include "plugins/flicplug/flic_operations.h"
#include "plugins/flicplug/flic_private_info.h"
#include "plugins/flicplug/flicplug_state.h"
#include "plugins/flicplug/flicplug_strings.h"

namespace flicplug {

using namespace platform::win;
using platform::core::load_le16;
using platform::core::load_le32;
using platform::core::store_le16;
using platform::core::store_le32;

std::string file_name_of(const vio::KvFileInfo& info) {
  return std::string(info.file_name, strnlen(info.file_name, sizeof info.file_name));
}

// The result is reset first, so after a failure the caller still has usable defaults, with
// everything but frame 1 at 0. get_preview and read_video_begin count on this and ignore the
// false.
bool load_private_info(const vio::KvFileInfo& info, FlcPrivateInfo& out) {
  out = FlcPrivateInfo{};
  if (info.private_first == 0 || GlobalSize(info.private_first) < kPrivateInfoSize) return false;
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(info.private_first));
  if (p == nullptr) return false;
  out.frame1 = load_le32(p);
  out.frame2 = load_le32(p + 4);
  out.delay = load_le32(p + 8);
  out.magic = load_le16(p + 12);
  GlobalUnlock(info.private_first);
  return true;
}

namespace {

using platform::core::mul_div;

// A file the plug-in will not read: the trace says which, where and why; the host hears the error.
std::int32_t refuse(const std::string& file, std::int32_t code, std::int32_t place, const char* why) {
  platform::core::trace(platform::core::TraceArea::Flic, "%s refused (%d): %s", file.c_str(), place, why);
  return report(code, kModuleInfo, place);
}

void free_block(vio::Handle32& h) {
  if (h != 0) GlobalFree(h);
  h = 0;
}

// Only the first 14 of the 46 bytes carry values, at the offsets load_private_info reads: 0, 4, 8
// and 12. GHND zeroes the rest. A failed lock frees the block, so a result of 0 leaves nothing to
// release.
HGLOBAL alloc_private_info(const FlcPrivateInfo& v) {
  HGLOBAL h = GlobalAlloc(GHND, kPrivateInfoSize);
  if (h == 0) return 0;
  auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
  if (p == nullptr) {
    GlobalFree(h);
    return 0;
  }
  store_le32(p, v.frame1);
  store_le32(p + 4, v.frame2);
  store_le32(p + 8, v.delay);
  store_le16(p + 12, v.magic);
  GlobalUnlock(h);
  return h;
}

}  // namespace

// Success is exactly 1, the value get_file_info tests for; anything else is what report made of
// the error. A null name is traced as an empty one.
std::int32_t check_format(const char* file_name) {
  flic::FileSource src;
  const std::string name = file_name != nullptr ? std::string(file_name, strnlen(file_name, vio::kFileNameField)) : "";
  if (file_name == nullptr || !src.open(name)) return refuse(name, flic::kErrOpen, 301, "cannot open");
  std::array<std::uint8_t, flic::kHeaderSize> head{};
  if (!src.read_at(0, head)) return refuse(name, flic::kErrFormat, 302, "shorter than a FLIC header");
  std::uint16_t magic = load_le16(head.data() + 4);
  if (magic != flic::kMagicFlc && magic != flic::kMagicFli)
    return refuse(name, flic::kErrFormat, 303, "no FLI or FLC signature");
  return 1;
}

// Every test that can refuse the file runs before the record is touched, so a refused file leaves
// the record as it came.
std::int32_t get_file_info(vio::KvFileInfo* info) {
  if (info == nullptr) return report(flic::kErrOpen, kModuleInfo, 101);
  const std::string name = file_name_of(*info);
  if (std::int32_t r = check_format(name.c_str()); r != 1) return r;
  flic::FileSource src;
  if (!src.open(name)) return refuse(name, flic::kErrOpen, 101, "cannot open");
  std::array<std::uint8_t, flic::kHeaderSize> head{};
  if (!src.read_at(0, head)) return refuse(name, flic::kErrFormat, 102, "shorter than a FLIC header");
  flic::FlicHeader h = flic::decode_header(head);

  std::uint32_t delay = h.delay;
  // An FLI header counts its delay in 1/70 s. Adding 35, half of 70, rounds to the nearest
  // millisecond: 3 gives 3035 / 70 = 43.
  if (h.magic == flic::kMagicFli) delay = (delay * 1000 + 35) / 70;
  // A depth of 0 or above 24 is taken as 8; 24 itself stays and is refused below.
  int depth = h.depth == 0 || h.depth > 24 ? 8 : h.depth;
  // The delay is the divisor of the frame rate below, so it must not be 0; 100000 ms gives a rate
  // of 10.
  if (delay == 0) delay = 100000;
  // Only pictures the reader can hold; a side of 0 would divide by zero later on.
  if ((depth != 8 && depth != 15 && depth != 16) || h.width == 0 || h.height == 0)
    return refuse(name, flic::kErrFormat, 105, "a depth other than 8, 15 or 16 bits, or a side of 0");

  FlcPrivateInfo priv;
  // Frame 1 of an FLI file is taken to start right behind the header, and so is that of an FLC
  // file whose stated offset falls inside the header: 0 or 100 becomes 128.
  priv.frame1 = h.magic == flic::kMagicFli || h.frame1 < flic::kHeaderSize ? flic::kHeaderSize : h.frame1;
  // The frame count is what the walk over the frame chunks finds: a header can claim 65535 frames in a file
  // that holds one. A walk that stops at damage counts the frames before it; reading reports the damage.
  const std::uint64_t file_size = info->file_size > 0 ? static_cast<std::uint64_t>(info->file_size) : src.size();
  flic::FrameIndex frames;
  // The walk can end with no frames at all. The call still succeeds, with frame_count 0, and
  // read_video_begin then refuses the record.
  flic::build_frame_index(src, priv.frame1, h.frames, file_size, frames);
  priv.frame2 = h.frame2;
  priv.delay = delay;
  priv.magic = h.magic;
  // A record filled before keeps no stale blocks.
  free_block(info->private_first);
  free_block(info->private_second);
  HGLOBAL first = alloc_private_info(priv);
  if (first == 0) return report(flic::kErrOutOfMemory, kModuleInfo, 103);
  HGLOBAL second = GlobalAlloc(GHND, kSecondPrivateSize);
  if (second == 0) {
    GlobalFree(first);
    return report(flic::kErrOutOfMemory, kModuleInfo, 104);
  }

  info->record_size = sizeof(vio::KvFileInfo);
  info->has_video = 1;
  info->has_audio = 0;
  info->width = h.width;
  info->height = h.height;
  info->depth = static_cast<std::uint16_t>(depth);
  // The rate is in thousandths of a frame per second, 1000000 / delay: 50 ms gives 20000.
  info->frame_rate = static_cast<std::uint32_t>(mul_div(1000, 1000, delay));
  info->frame_count = static_cast<std::uint32_t>(frames.images.size());
  info->zero_304 = 0;
  // FLX has no signature of its own here: a file with the FLC magic and 15 or 16 bits counts as
  // FLX. FLI is decided by the magic alone.
  info->format_bit = h.magic == flic::kMagicFli ? vio::kFormatFli : (depth == 8 ? vio::kFormatFlc : vio::kFormatFlx);
  info->private_first = first;
  info->private_second = second;
  return 1;
}

// 0 means there was nothing to release, which is also the answer to a second call, since
// free_block clears the handles.
std::int32_t free_file_info(vio::KvFileInfo* info) {
  if (info == nullptr || info->private_first == 0) return 0;
  free_block(info->private_first);
  free_block(info->private_second);
  info->format_bit = 0;
  return 1;
}

// Walks the chunks of frame 1 until it meets a postage stamp. 1 means one was decoded, 0 that
// there is none or it cannot be used. The block put in dib_out passes to the caller. Width and
// height must already be in the record, as they bound the stamp.
std::int32_t get_preview(vio::KvFileInfo* info, vio::Handle32* dib_out) {
  if (dib_out) *dib_out = 0;
  if (info == nullptr) return report(flic::kErrOpen, kModuleInfo, 201);
  flic::FileSource src;
  if (!src.open(file_name_of(*info))) return report(flic::kErrOpen, kModuleInfo, 201);
  FlcPrivateInfo priv;
  load_private_info(*info, priv);
  std::array<std::uint8_t, flic::kFrameHeaderSize> frame{};
  if (!src.read_at(priv.frame1, frame)) return report(flic::kErrRead, kModuleInfo, 202);
  if (load_le16(frame.data() + 4) != flic::kFrameChunk) return report(flic::kErrInvalidFile, kModuleInfo, 203);
  // Offsets are added in 64 bits, as an offset and a size near 4 GB would wrap in 32.
  const std::uint64_t end = std::uint64_t{priv.frame1} + load_le32(frame.data());
  const unsigned chunks = load_le16(frame.data() + 6);
  std::uint64_t pos = std::uint64_t{priv.frame1} + flic::kFrameHeaderSize;
  for (unsigned k = 0; k < chunks && pos < end; ++k) {
    std::array<std::uint8_t, flic::kChunkHeaderSize> ch{};
    if (!src.read_at(pos, ch)) return report(flic::kErrRead, kModuleInfo, 204);
    const std::uint32_t size = load_le32(ch.data());
    // A size below the chunk header would make data_size wrap to a huge value, and a size of 0
    // would leave pos on the same chunk.
    if (size < flic::kChunkHeaderSize) return report(flic::kErrRead, kModuleInfo, 204);
    if (load_le16(ch.data() + 4) != flic::kPostageStamp) {
      pos += size;
      continue;
    }
    const std::uint64_t data_size = size - flic::kChunkHeaderSize;
    // Checked before the buffer is made, so a false size cannot ask for up to 4 GB.
    if (pos + size > src.size()) return report(flic::kErrRead, kModuleInfo, 206);
    std::vector<std::uint8_t> data;
    try {
      data.resize(static_cast<std::size_t>(data_size));
    } catch (const std::bad_alloc&) {
      return report(flic::kErrOutOfMemory, kModuleInfo, 205);
    }
    if (!src.read_at(pos + flic::kChunkHeaderSize, data)) return report(flic::kErrRead, kModuleInfo, 206);
    std::vector<std::uint8_t> dib;
    // A stamp larger than the frame is no usable stamp.
    if (!flic::decode_postage_stamp(data, info->width, info->height, dib)) return 0;
    HGLOBAL h = GlobalAlloc(GHND, dib.size());
    void* p = h ? GlobalLock(h) : nullptr;
    if (p == nullptr) {
      if (h) GlobalFree(h);
      return report(flic::kErrOutOfMemory, kModuleInfo, 401);
    }
    std::memcpy(p, dib.data(), dib.size());
    GlobalUnlock(h);
    if (dib_out) *dib_out = h;
    else GlobalFree(h);
    return 1;
  }
  return 0;
}

std::int32_t get_misc_data(vio::KvFileInfo*, std::int32_t type, char* buffer, std::int32_t size) {
  if (type != 3) return 0;
  // A null buffer gets 128 and no text; with a buffer the result is 1.
  if (buffer == nullptr) return 128;
  copy_text(buffer, size, kStrings.text(kStrMiscDefault));
  return 1;
}

}  // namespace flicplug
