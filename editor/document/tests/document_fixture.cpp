/*
 * Turns a record into its stored bytes and fills test images, row padding included, with bytes
 * that step by 7 and wrap at 256: seed 10 gives 10, 17, 24.
 */
#include "document_fixture.h"

namespace doctest {

std::vector<std::uint8_t> stored(const title::TitleRecord& r) {
  std::vector<std::uint8_t> out;
  title::encode_title_record(out, r);
  return out;
}

title::ImageBuffer make_image(std::int32_t bits, std::int32_t w, std::int32_t h, std::uint8_t seed) {
  title::ImageBuffer img;
  img.allocate(bits, w, h);
  std::uint8_t* p = img.mutable_pixels();
  for (std::uint64_t i = 0; i < img.byte_size(); ++i) p[i] = static_cast<std::uint8_t>(seed + i * 7);
  return img;
}

}  // namespace doctest
