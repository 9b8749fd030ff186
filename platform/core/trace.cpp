/*
 * Turns KX_TRACE into a bit set with one bit per area, and writes a line only for areas whose bit
 * is set. The set is read on first use and kept in one atomic, which reload_trace_areas() puts
 * back to the unread mark.
 */
#include "platform/core/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace platform::core {
namespace {

// Indexed by TraceArea: the order must be the enum's, as the position gives both the bit and the
// printed name.
constexpr const char* kNames[] = {"reader", "mesh",  "avi",    "flic",    "gallery",
                                  "ini",    "shell", "preset", "jpegfio", "palette"};
constexpr unsigned kAll = (1u << (sizeof kNames / sizeof kNames[0])) - 1;
// Cannot equal a parsed set while there are fewer names than bits: ten names reach only 0x3FF.
constexpr unsigned kUnread = ~0u;

std::atomic<unsigned> g_areas{kUnread};

unsigned parse(const char* text) {
  if (text == nullptr) return 0;
  unsigned areas = 0;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view word = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (word == "all") areas = kAll;
    for (unsigned i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
      if (word == kNames[i]) areas |= 1u << i;
  }
  return areas;
}

// Threads meeting here on first use may each parse the variable; each stores a complete set, so no
// lock is needed.
unsigned areas() {
  unsigned a = g_areas.load(std::memory_order_relaxed);
  if (a == kUnread) {
    a = parse(std::getenv("KX_TRACE"));
    g_areas.store(a, std::memory_order_relaxed);
  }
  return a;
}

}  // namespace

bool trace_on(TraceArea area) { return (areas() >> static_cast<unsigned>(area)) & 1u; }

void trace(TraceArea area, const char* format, ...) {
  if (!trace_on(area)) return;
  // Longer messages are cut to 511 characters.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // One write per line, so that traces of several threads do not interleave within a line.
  std::string line = std::string("kx-trace ") + kNames[static_cast<unsigned>(area)] + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void reload_trace_areas() { g_areas.store(kUnread, std::memory_order_relaxed); }

}  // namespace platform::core
