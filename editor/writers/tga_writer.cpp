#include "editor/writers/tga_writer.h"

#include "platform/core/byte_codec.h"
#include "platform/core/replace_file.h"

namespace editor::writers {

std::vector<std::uint8_t> EncodeTgaHeader(const title::ImageBuffer& image) {
  std::vector<std::uint8_t> out;
  platform::core::ByteWriter w(out);
  w.u8(0);   // identifier length
  w.u8(0);   // no colour map
  w.u8(2);   // uncompressed true colour
  w.u16(0);  // colour map first entry
  w.u16(0);  // colour map length
  w.u8(0);   // colour map entry size
  w.u16(0);  // x origin
  w.u16(0);  // y origin
  w.u16(static_cast<std::uint16_t>(image.width));
  w.u16(static_cast<std::uint16_t>(image.height));
  w.u8(static_cast<std::uint8_t>(image.bitsPerPixel));
  w.u8(image.bitsPerPixel == 32 ? 0x28 : 0x20);
  return out;
}
static_assert(kTgaHeaderSize == 18);

int WriteTga(const std::filesystem::path& path, const title::ImageBuffer& image) {
  if ((image.bitsPerPixel != 24 && image.bitsPerPixel != 32) || !image.filled() ||
      title::check_image_header(image) != title::ImageHeaderCheck::Valid)
    return 0;
  // The header's 16-bit sides cannot describe more.
  if (image.width > 0xFFFF || image.height > 0xFFFF) return 0;
  platform::core::ReplacementFile out;
  if (!out.open(path)) return 0;
  std::vector<std::uint8_t> header = EncodeTgaHeader(image);
  if (!out.write(header.data(), header.size())) return 0;
  const std::size_t row_bytes = std::size_t(image.width) * std::size_t(image.bitsPerPixel / 8);
  for (std::int32_t y = 0; y < image.height; ++y)
    if (!out.write(image.row(y), row_bytes)) return 0;
  return out.commit() ? 1 : 0;
}

}  // namespace editor::writers
