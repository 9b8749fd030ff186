/*
 * Builds images whose bytes follow from the arguments alone, and moves bytes between images, files
 * and ImageMagick. Both random generators seed an engine of their own, so no state carries over
 * between calls. to_rgb turns the stored blue, green, red order around; write_ppm puts a text
 * header before its result and saves both through write_file, while magick collects the
 * converter's output through read_file.
 */
#include "editor/writers/tests/writers_fixture.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/testing/test_support.h"

namespace writers_test {

title::ImageBuffer make_picture(int width, int height, int bits, unsigned seed) {
  title::ImageBuffer img;
  img.allocate(bits, width, height);
  std::mt19937 rng(seed);
  // Three bytes are written per pixel whatever the depth, so bits must be 24 or 32.
  const int bpp = bits / 8;
  const double cx = width * 0.4, cy = height * 0.35, r = std::min(width, height) * 0.3;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = img.mutable_row(y);
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = row + x * bpp;
      double d = std::hypot(x - cx, y - cy);
      // The max keeps a one-pixel side from dividing by zero.
      int b = (x * 255) / std::max(1, width - 1);
      int g = (y * 255) / std::max(1, height - 1);
      int rr = d < r ? 230 - int(d) % 40 : (x + 2 * y) % 64;
      if (x < width / 8 && y < height / 8) b = g = rr = 255;  // a white block top-left
      p[0] = std::uint8_t(b);
      p[1] = std::uint8_t(g);
      // The noise flips only the two lowest bits, so red in the white block ends between 252 and
      // 255.
      p[2] = std::uint8_t(rr ^ (rng() & 3));
      if (bpp == 4) p[3] = d < r ? 255 : std::uint8_t((x * 7 + y) & 0xFF);
    }
  }
  return img;
}

title::ImageBuffer make_noise(int width, int height, unsigned seed) {
  title::ImageBuffer img;
  img.allocate(24, width, height);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = img.mutable_row(y);
    for (int x = 0; x < width * 3; ++x) row[x] = std::uint8_t(rng());
  }
  return img;
}

title::ImageBuffer make_mask(int width, int height) {
  title::ImageBuffer m;
  m.allocate(8, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The half-axes are shorter than half the sides: at width 220 the centre is 110 and the
      // half-axis 100, so only columns 11 to 209 can be inside.
      double dx = (x - width / 2.0) / (width / 2.2), dy = (y - height / 2.0) / (height / 2.2);
      m.mutable_row(y)[x] = dx * dx + dy * dy < 1 ? 255 : 0;
    }
  return m;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> to_rgb(const title::ImageBuffer& image) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(std::size_t(image.width) * std::size_t(image.height) * 3);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.row(y);
    for (int x = 0; x < image.width; ++x) {
      rgb.push_back(row[3 * x + 2]);
      rgb.push_back(row[3 * x + 1]);
      rgb.push_back(row[3 * x]);
    }
  }
  return rgb;
}

void write_ppm(const std::filesystem::path& path, const title::ImageBuffer& image) {
  std::string head = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  std::vector<std::uint8_t> bytes(head.begin(), head.end());
  auto rgb = to_rgb(image);
  bytes.insert(bytes.end(), rgb.begin(), rgb.end());
  write_file(path, bytes);
}

std::vector<std::uint8_t> magick(const std::vector<std::string>& args) {
  auto out = kx::testing::output_path("magick.out");
  std::vector<std::string> argv{"convert"};
  // The last argument is held back to be rewritten, so args must not be empty.
  argv.insert(argv.end(), args.begin(), args.end() - 1);
  std::string target = args.back();
  auto colon = target.find(':');
  // Puts the file after the format prefix: "rgba:-" becomes "rgba:" and the path. Without a colon,
  // npos + 1 wraps to 0 and the path stands alone.
  argv.push_back(target.substr(0, colon + 1) + out.string());
  auto r = kx::testing::run(argv);
  if (r.status != 0) return {};
  auto bytes = read_file(out);
  std::filesystem::remove(out);
  return bytes;
}

}  // namespace writers_test
