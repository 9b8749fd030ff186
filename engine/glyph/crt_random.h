// The run-time library's pseudo-random generator (state * 214013 + 2531011, results are bits 16..30),
// which the triangulator's random segment order draws from. Tests pin the seed so runs repeat.
#pragma once

#include <cstdint>
#include <optional>

namespace engine::glyph {

void crt_srand(std::uint32_t seed);
// 0..32767.
int crt_rand();

// Seed for a new random order: the current time in seconds, unless a test pinned it.
std::uint32_t crt_time_seed();
void crt_pin_seed(std::optional<std::uint32_t> seed);

}  // namespace engine::glyph
