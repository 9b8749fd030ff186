// Frames of a title animation for the writer benchmarks: bevel-lit letters sliding and turning over a
// graded background, plus the small helpers both benchmarks need (timing, running a peer program).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "title/image_buffer.h"

namespace bench {

// Frame i of n, 24-bit, top-down blue, green, red.
title::ImageBuffer title_frame(int width, int height, int i, int n);

// Runs a program with an argument vector, its output discarded; true on exit status 0.
bool run_quiet(const std::vector<std::string>& argv);
// Runs a program and returns its standard output.
std::vector<std::uint8_t> run_capture(const std::vector<std::string>& argv);

void write_bytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t n);

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
