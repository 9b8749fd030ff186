// ReadVideoBegin, ReadVideo and ReadVideoEnd: a read handle holds the open file, the frame index and the
// picture (a packed DIB of the file's size and depth) that every ReadVideo hands out.
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/handle_table.h"
#include "platform/win/win_records.h"
#include "plugins/flicplug/codec/byte_source.h"
#include "plugins/flicplug/codec/flic_frame_reader.h"
#include "plugins/flicplug/codec/flic_index.h"
#include "plugins/flicplug/flic_operations.h"
#include "plugins/flicplug/flic_private_info.h"
#include "plugins/flicplug/flicplug_state.h"

namespace flicplug {
namespace {

struct ReadState {
  flic::FileSource file;
  flic::FrameIndex index;
  std::vector<std::uint8_t> dib;  // header, colour table (8 bits), pixels
  std::optional<flic::FrameReader> reader;
};

// Handles this plug-in gave out: a handle from anywhere else is never taken for a read state.
std::mutex g_lock;
std::set<vio::KvReadHandle> g_live;

ReadState* lookup(vio::KvReadHandle h) {
  std::lock_guard guard(g_lock);
  if (g_live.count(h) == 0) return nullptr;
  return static_cast<ReadState*>(platform::core::handle_lookup(h, platform::core::HandleKind::Other));
}

void release(vio::KvReadHandle h) {
  ReadState* s = nullptr;
  {
    std::lock_guard guard(g_lock);
    if (g_live.erase(h) == 0) return;
    s = static_cast<ReadState*>(platform::core::handle_lookup(h, platform::core::HandleKind::Other));
    platform::core::handle_release(h);
  }
  delete s;
}

}  // namespace

std::int32_t read_video_begin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out) {
  if (handle_out) *handle_out = 0;
  if (info == nullptr || handle_out == nullptr) return report(flic::kErrOutOfMemory, kModuleRead, 101);
  auto* state = new (std::nothrow) ReadState;
  vio::KvReadHandle h = state ? platform::core::handle_register(state, platform::core::HandleKind::Other) : 0;
  if (h == 0) {
    delete state;
    return report(flic::kErrOutOfMemory, kModuleRead, 101);
  }
  {
    std::lock_guard guard(g_lock);
    g_live.insert(h);
  }
  *handle_out = h;
  auto fail = [&](std::int32_t code, std::int32_t place) {
    release(h);
    *handle_out = 0;
    return report(code, kModuleRead, place);
  };

  if (!state->file.open(file_name_of(*info))) return fail(flic::kErrOpen, 102);
  const int depth = info->depth;
  if ((depth != 8 && depth != 15 && depth != 16) || info->width == 0 || info->height == 0)
    return fail(flic::kErrFormat, 107);
  // The file holds 16 bits of frame count; a larger count in the record is not from this file.
  if (info->frame_count == 0 || info->frame_count > 0xFFFF) return fail(flic::kErrNoVideoData, 104);

  FlcPrivateInfo priv;
  load_private_info(*info, priv);
  // The host's file size bounds the walk; without one, the file's own.
  std::uint64_t file_size = info->file_size > 0 ? static_cast<std::uint64_t>(info->file_size) : state->file.size();
  if (flic::Failure f = flic::build_frame_index(state->file, priv.frame1, info->frame_count, file_size, state->index))
    return fail(f.code, f.place);
  // The frames are those the walk found, however many the header claims.
  if (state->index.images.empty()) return fail(flic::kErrNoVideoData, 104);

  const int pixel_bytes = depth == 8 ? 1 : 2;
  const std::size_t line = std::size_t{info->width} * pixel_bytes;
  if (!flic::can_make_picture(state->index, state->file.size(), line, info->height))
    return fail(flic::kErrInvalidFile, 108);
  const std::size_t stride = flic::line_stride(line);
  const std::size_t colours = depth == 8 ? 256 : 0;
  BITMAPINFOHEADER bh;
  bh.biWidth = info->width;
  bh.biHeight = info->height;
  bh.biBitCount = static_cast<WORD>(depth == 8 ? 8 : 16);
  bh.biSizeImage = static_cast<DWORD>(stride * info->height);
  bh.biClrUsed = static_cast<DWORD>(colours);
  try {
    state->dib.reserve(kBitmapInfoHeaderSize + 4 * colours + stride * info->height);
    platform::win::encode(state->dib, bh);
    state->dib.resize(kBitmapInfoHeaderSize + 4 * colours + stride * info->height, 0);
  } catch (const std::bad_alloc&) {
    return fail(flic::kErrOutOfMemory, 103);
  }

  std::uint8_t* table = state->dib.data() + kBitmapInfoHeaderSize;
  flic::Picture picture{table + 4 * colours, info->width, info->height, pixel_bytes, stride};
  state->reader.emplace(state->file, state->index, picture, colours ? table : nullptr);
  return 1;
}

std::int32_t read_video(vio::KvFileInfo*, std::int32_t frame, const std::uint8_t** dib_out, vio::KvReadHandle handle) {
  ReadState* s = lookup(handle);
  if (s == nullptr || !s->reader) return report(flic::kErrNoVideoData, kModuleRead, 303);
  // A damaged chunk is recorded; the picture shows what could be decoded and the call still succeeds.
  if (flic::Failure f = s->reader->read(frame)) report(f.code, kModuleRead, f.place);
  if (dib_out) *dib_out = s->dib.data();
  return 1;
}

std::int32_t read_video_end(vio::KvFileInfo*, vio::KvReadHandle handle) {
  release(handle);
  return 1;
}

}  // namespace flicplug
