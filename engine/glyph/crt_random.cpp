/*
 * Holds one generator state and one optional pinned seed, both shared by all callers; seeding
 * replaces the state, while pinning changes only what crt_time_seed returns.
 */
#include "engine/glyph/crt_random.h"

#include <ctime>

namespace engine::glyph {

namespace {
std::uint32_t g_state = 1;
std::optional<std::uint32_t> g_pinned;
}  // namespace

void crt_srand(std::uint32_t seed) { g_state = seed; }

int crt_rand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

std::uint32_t crt_time_seed() {
  if (g_pinned) return *g_pinned;
  return static_cast<std::uint32_t>(std::time(nullptr));
}

void crt_pin_seed(std::optional<std::uint32_t> seed) { g_pinned = seed; }

}  // namespace engine::glyph
