/*
 * Turns libjpeg's fatal errors into C++ exceptions, where its default handler would end the
 * process, and derives a memory ceiling for its objects.
 */
#include "editor/writers/jpeg_library.h"

#include <algorithm>

#include "platform/core/physical_memory.h"

namespace editor::writers {
namespace {

void output_message_silently(j_common_ptr cinfo) {
  char buffer[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, buffer);  // formatted, then dropped: nothing is shown
}

[[noreturn]] void throw_error_exit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  throw JpegLibraryError{cinfo->err->msg_code};
}

}  // namespace

jpeg_error_mgr* install_error_handling(jpeg_error_mgr* mgr) {
  // Fills in every handler, so the two replacements must come after it.
  jpeg_std_error(mgr);
  mgr->error_exit = throw_error_exit;
  mgr->output_message = output_message_silently;
  return mgr;
}

long jpeg_memory_limit(std::uint64_t physical) {
  constexpr std::uint64_t kReserve = 2097152;
  constexpr std::uint64_t kMax = 2147483647;
  // Tested first so the subtraction below cannot wrap: 4,000,000 bytes is under 4,097,152 and
  // gives the floor.
  if (physical < kReserve + 2000000) return 2000000;
  return static_cast<long>(std::min(physical - kReserve, kMax));
}

void apply_memory_limit(j_common_ptr cinfo) {
  static const long limit = jpeg_memory_limit(platform::core::physical_memory_bytes());
  cinfo->mem->max_memory_to_use = limit;
}

}  // namespace editor::writers
