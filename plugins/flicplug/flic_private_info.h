// FlcPrivateInfo: the plug-in's 46-byte block on KvFileInfo (first private handle) between GetFileInfo and
// FreeFileInfo: frame-1 offset, frame-2 offset, delay in ms, magic, stored little-endian.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/vio_contract.h"

namespace flicplug {

constexpr std::uint64_t kPrivateInfoSize = 46;
constexpr std::uint64_t kSecondPrivateSize = 68;

struct FlcPrivateInfo {
  std::uint32_t frame1 = 128;
  std::uint32_t frame2 = 0;
  std::uint32_t delay = 0;
  std::uint16_t magic = 0;
};

// The block of a KvFileInfo, or nothing when it has none (frame 1 then at 128).
bool load_private_info(const vio::KvFileInfo& info, FlcPrivateInfo& out);
// The file name of a host record, never read past its field.
std::string file_name_of(const vio::KvFileInfo& info);

}  // namespace flicplug
