/*
 * Answers a plug-in's save callbacks from the fields of one FakeHost. The callback has no user
 * argument, so save_with puts the host in a global before the save and clears it afterwards; only
 * one host can be active at a time.
 */
#include "plugins/vio_support/testing/fake_save_host.h"

#include "platform/core/byte_codec.h"
#include "platform/win/global_memory.h"

namespace vio_support::testing {
namespace {
FakeHost* g_host = nullptr;
}

void set_host(FakeHost* host) { g_host = host; }

std::int32_t FakeHost::proc(vio::KvSaveInfo* job, std::int32_t code, std::int32_t a, std::int32_t b, void* data,
                            void* out) {
  FakeHost& h = *g_host;
  // Logged before the stop test, so a refused code still shows up in codes.
  h.codes.push_back(code);
  if (code == h.stop_code) return 0;
  switch (code) {
    case vio::kSaveFrame:
      // The request is recorded even when the frame is refused. The plug-in gets a pointer into
      // frames, so the test must leave that vector alone during the save.
      h.frames_asked.push_back(a);
      if (a == h.stop_frame || a < 0 || std::size_t(a) >= h.frames.size()) return 0;
      *static_cast<const std::uint8_t**>(out) = h.frames[std::size_t(a)].data();
      return 1;
    case vio::kSaveThumbnail:
      if (h.stamp.empty()) return 0;
      *static_cast<const std::uint8_t**>(out) = h.stamp.data();
      return 1;
    case vio::kSaveDescription:
    case vio::kSaveSubject: {
      const std::string& t = code == vio::kSaveDescription ? h.description : h.subject;
      if (t.empty()) return 0;
      *static_cast<const char**>(out) = t.c_str();
      return 1;
    }
    case vio::kSaveAudio: {
      h.audio_asked.emplace_back(a, b);
      // a and b count sample blocks: with block 2, a = 100 and b = 50, end is byte 300 and the
      // pointer starts at byte 200. The 64-bit sum cannot wrap for non-negative values.
      std::uint64_t end = (std::uint64_t(a) + std::uint64_t(b)) * h.block;
      if (a < 0 || b < 0 || end > h.pcm.size()) return 0;
      *static_cast<const std::uint8_t**>(out) = h.pcm.data() + std::size_t(a) * h.block;
      return 1;
    }
    case vio::kSaveTempFile:
      if (h.temp_file.empty()) return 0;
      *static_cast<const char**>(out) = h.temp_file.c_str();
      return 1;
    case vio::kSaveProgress:
      if (job != nullptr) h.progress.push_back(job->progress);
      return 1;
    // The count goes out through data and the block's handle through out; three frame numbers take
    // 12 bytes, little-endian.
    case vio::kSaveKeyFrameList: {
      if (h.key_list.empty()) return 0;
      // A movable block of the frame numbers, which the plug-in frees.
      HGLOBAL list = platform::win::GlobalAlloc(platform::win::GHND, h.key_list.size() * 4);
      auto* p = static_cast<std::uint8_t*>(platform::win::GlobalLock(list));
      for (std::size_t i = 0; i < h.key_list.size(); ++i) platform::core::store_le32(p + 4 * i, h.key_list[i]);
      platform::win::GlobalUnlock(list);
      *static_cast<std::int32_t*>(data) = std::int32_t(h.key_list.size());
      *static_cast<vio::Handle32*>(out) = list;
      return 1;
    }
    // Codes without a case, such as kSaveBegin and kSaveEnd, are accepted so the save goes on.
    default: return 1;
  }
}

std::int32_t save_with(FakeHost& host, vio::KvSaveVideoFn save, vio::KvSaveInfo& job) {
  set_host(&host);
  const std::int32_t result = save(0, &job, &FakeHost::proc);
  set_host(nullptr);
  return result;
}

}  // namespace vio_support::testing
