// kvDirectModify: a new frame rate written into the "avih" of an existing file, and kvGetFormatInfo.
#include <cstdio>
#include <cstring>

#include "platform/core/byte_codec.h"
#include "plugins/aviplug/avi_chunk_writer.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/aviplug_api.h"
#include "plugins/aviplug/avi_reading.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "platform/core/regular_file.h"

namespace aviplug {

using platform::core::load_le32;

std::int32_t get_format_info(vio::KvFormatInfo* info) {
  if (info == nullptr) return 1;
  // Fields not set below are zero for the host.
  std::memset(info, 0, sizeof *info);
  info->size_field = 16;
  info->version = 1;
  info->caps_first = 0x020001F7;
  info->caps_second = 0x000B00F7;
  copy_text(info->extension, sizeof info->extension, string_text(kStrExtension));
  copy_text(info->description, sizeof info->description, string_text(kStrDescription));
  info->pages_first = 2;
  info->pages_second = french_build() ? 3 : 2;  // the French build's third: "Audio"
  info->format_bit = vio::kFormatAvi;
  return 1;
}

// Any query other than the frame rate is answered with 0 and no report.
std::int32_t direct_modify(vio::KvFileInfo* info, std::int32_t query, std::uint32_t rate, std::int32_t) {
  if (query != vio::kModifyFrameRate) return 0;
  if (info == nullptr || rate == 0) return report(kErrOpenWrite, kModuleWrite, 1201);
  // Opens the existing file for update without truncating it; everything but the four bytes
  // written below stays as it is.
  std::FILE* f = platform::core::fopen_regular_file(file_name_of(*info), "r+b");
  if (f == nullptr) return report(kErrOpenWrite, kModuleWrite, 1201);
  // "RIFF" size "AVI " "LIST" size "hdrl" "avih" size: the microseconds follow at offset 32.
  std::uint8_t h[32];
  // The full read is tested first, so the later comparisons only see bytes that came from the
  // file.
  bool found = std::fread(h, 1, sizeof h, f) == sizeof h && load_le32(h) == fourcc("RIFF") &&
               load_le32(h + 8) == fourcc("AVI ") && load_le32(h + 12) == fourcc("LIST") &&
               load_le32(h + 20) == fourcc("hdrl") && load_le32(h + 24) == fourcc("avih") && load_le32(h + 28) >= 56;
  std::uint8_t v[4];
  // The rate is in thousandths of a frame per second and the result is rounded: 25000 gives 40000
  // microseconds, 29970 gives 33367.
  platform::core::store_le32(v, std::uint32_t((1000000ull * 1000 + rate / 2) / rate));
  // The seek is also what C requires between reading and writing on the same update stream.
  bool ok = found && std::fseek(f, 32, SEEK_SET) == 0 && std::fwrite(v, 1, 4, f) == 4;
  // Closes in every case, and counts a failed close as a failure since buffered bytes may only be
  // written then.
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : report(kErrChunks, kModuleWrite, found ? 1203 : 1202);
}

}  // namespace aviplug
