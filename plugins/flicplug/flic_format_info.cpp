// Format information of FLI, FLC and FLX, and FLI's one fixed frame size.
#include <cstring>

#include "plugins/flicplug/flic_operations.h"
#include "plugins/flicplug/flicplug_api.h"
#include "plugins/flicplug/flicplug_state.h"
#include "plugins/flicplug/flicplug_strings.h"

namespace flicplug {

// The result is 1 even for a null info, which is then left unfilled.
std::int32_t get_format_info(Kind kind, vio::KvFormatInfo* info) {
  if (info == nullptr) return 1;
  struct Values {
    std::uint32_t first, second;
    unsigned extension, description;
    std::uint16_t pages_first;
    std::uint32_t bit;
  };
  // Indexed by Kind, so the rows must stay in the order FLI, FLC, FLX.
  static const Values kValues[] = {
      {0x02000001, 0x00000401, kStrFliExtension, kStrFliDescription, 1, vio::kFormatFli},
      {0x02000021, 0x00000021, kStrFlcExtension, kStrFlcDescription, 1, vio::kFormatFlc},
      {0x02000022, 0x00000002, kStrFlxExtension, kStrFlxDescription, 0, vio::kFormatFlx},
  };
  const Values& v = kValues[static_cast<int>(kind)];
  std::memset(info, 0, sizeof *info);
  info->size_field = 16;
  info->version = 1;
  info->caps_first = v.first;
  info->caps_second = v.second;
  kStrings.load(v.extension, info->extension, sizeof info->extension);
  kStrings.load(v.description, info->description, sizeof info->description);
  info->pages_first = v.pages_first;
  info->pages_second = 0;
  info->format_bit = v.bit;
  return 1;
}

}  // namespace flicplug

using flicplug::copy_text;

// The count of 1 goes with the two functions below: they ignore the index they are given and
// describe the same single size.
std::int32_t kvFliGetFixCount(std::int32_t query) { return query == vio::kFixedSizeQuery ? 1 : 0; }

std::int32_t kvFliGetFixText(std::int32_t query, std::int32_t, char* buffer, std::int32_t size) {
  if (query != vio::kFixedSizeQuery) return 0;
  if (buffer != nullptr && size > 0) {
    static const char kText[] = "320 x 200";
    // The text is given whole or not at all: "320 x 200" has 9 characters, so a size of 10 or more
    // gets it and a smaller one gets an empty string, still with result 1.
    copy_text(buffer, size, sizeof kText - 1 < static_cast<std::size_t>(size) ? kText : "");
  }
  return 1;
}

// Either pointer may be null. get_save_option_info puts the same 320 and 200 into an FLI job.
std::int32_t kvFliGetFixValue(std::int32_t query, std::int32_t, std::int32_t* width, std::int32_t* height) {
  if (query != vio::kFixedSizeQuery) return 0;
  if (width) *width = 320;
  if (height) *height = 200;
  return 1;
}
