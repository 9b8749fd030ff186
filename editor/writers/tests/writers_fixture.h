// Pictures and file helpers shared by the image module's tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "title/image_buffer.h"

namespace writers_test {

// A title-like picture: gradients, a disc and hard edges, no symmetry (orientation errors show).
title::ImageBuffer make_picture(int width, int height, int bits = 24, unsigned seed = 1);
// Random pixels: every pair of neighbours is new, so the LZW table fills quickly.
title::ImageBuffer make_noise(int width, int height, unsigned seed);
// An 8-bit coverage mask: 0 outside an ellipse, 255 inside.
title::ImageBuffer make_mask(int width, int height);

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Binary PPM (P6) of a 24-bit record, red, green, blue.
void write_ppm(const std::filesystem::path& path, const title::ImageBuffer& image);
// Pixels of a 24-bit record as tightly packed red, green, blue (the layout of ImageMagick's "rgb:").
std::vector<std::uint8_t> to_rgb(const title::ImageBuffer& image);
// Output of ImageMagick's convert for `args` (e.g. {"x.gif", "rgba:-"}); empty on failure.
std::vector<std::uint8_t> magick(const std::vector<std::string>& args);

}  // namespace writers_test
