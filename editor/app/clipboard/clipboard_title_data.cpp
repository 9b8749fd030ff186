/*
 * Turns a title record into one clipboard block and back. Encoding appends the stored record, sets
 * the pointer word to 1 for an image whose pixels are held, then adds the texture pixels and the
 * background pixels in that order. Reading goes through the same layout: the record, the two
 * pointer words, the sizes the headers announce, and last the comparison with what is left of the
 * block. The pasted title keeps views into the block, so its copy methods must run while the block
 * still lives.
 */
#include "editor/app/clipboard/clipboard_title_data.h"

#include <cstring>
#include <new>

#include "platform/core/trace.h"

namespace editor {
namespace {

// The pointer word is the last four bytes of a stored image header. Adding the header's offset
// within the record gives its place in the block.
constexpr std::size_t kPointerWordInHeader = title::kImageBufferStoredSize - 4;
constexpr std::size_t kTexturePointerWord = title::kTextureHeaderOffset + kPointerWordInHeader;
constexpr std::size_t kBackgroundPointerWord = title::kBackgroundHeaderOffset + kPointerWordInHeader;

// The pixels a record really holds for one of its images: its whole block, or nothing.
std::span<const std::uint8_t> held_pixels(const title::ImageBuffer& image) {
  if (!image.filled() || title::check_image_header(image) != title::ImageHeaderCheck::Valid) return {};
  return {image.pixels(), static_cast<std::size_t>(image.byte_size())};
}

void put_word(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Lowest byte first, the mirror of put_word. The caller must already know that at + 3 lies inside
// the span.
std::uint32_t word_at(std::span<const std::uint8_t> in, std::size_t at) {
  return std::uint32_t{in[at]} | std::uint32_t{in[at + 1]} << 8 | std::uint32_t{in[at + 2]} << 16 |
         std::uint32_t{in[at + 3]} << 24;
}

// The size of a pixel block a stored header announces; false when the header cannot describe one.
bool announced_size(const title::ImageBuffer& header, std::uint64_t& bytes) {
  if (title::check_image_header(header) != title::ImageHeaderCheck::Valid) return false;
  bytes = header.byte_size();
  return bytes > 0;
}

bool copy_pixels(const title::ImageBuffer& header, std::span<const std::uint8_t> pixels, title::ImageBuffer& image) {
  if (pixels.empty()) return false;
  // Filled on the side and moved into image last, so a failed allocation or a size mismatch leaves
  // the caller's image as it was.
  title::ImageBuffer copy;
  if (!copy.allocate(header.bitsPerPixel, header.width, header.height)) return false;
  if (copy.byte_size() != pixels.size()) return false;
  std::memcpy(copy.mutable_pixels(), pixels.data(), pixels.size());
  image = std::move(copy);
  return true;
}

}  // namespace

const char* to_string(TitleDataCheck check) {
  switch (check) {
    case TitleDataCheck::Ok: return "ok";
    case TitleDataCheck::BadRecord: return "bad record";
    case TitleDataCheck::BadTexturePixels: return "bad texture header";
    case TitleDataCheck::BadBackgroundPixels: return "bad background header";
    case TitleDataCheck::Truncated: return "truncated";
  }
  return "?";
}

bool EncodeTitleData(const title::TitleRecord& record, std::vector<std::uint8_t>& out) {
  out.clear();
  const std::span<const std::uint8_t> texture = held_pixels(record.texture);
  const std::span<const std::uint8_t> background = held_pixels(record.backgroundImage);
  try {
    out.reserve(title::kTitleRecordSize + texture.size() + background.size());
    // The record must be in the buffer before put_word runs, because put_word overwrites existing
    // bytes and does not grow the vector.
    title::encode_title_record(out, record);
    // The pointer words only say that the pixel blocks follow.
    if (!texture.empty()) put_word(out, kTexturePointerWord, 1);
    if (!background.empty()) put_word(out, kBackgroundPointerWord, 1);
    out.insert(out.end(), texture.begin(), texture.end());
    out.insert(out.end(), background.begin(), background.end());
  } catch (const std::bad_alloc&) {
    out.clear();
    out.shrink_to_fit();
    return false;
  }
  return true;
}

TitleDataCheck ReadTitleData(std::span<const std::uint8_t> block, PastedTitle& out) {
  auto refuse = [&block](TitleDataCheck check, const char* detail) {
    platform::core::trace(platform::core::TraceArea::Reader, "pasted title data of %zu bytes refused: %s%s%s",
                          block.size(), to_string(check), *detail ? ": " : "", detail);
    return check;
  };
  title::TitleRecord record;
  if (const title::TitleRecordCheck c = title::read_title_record(block, record); c != title::TitleRecordCheck::Ok)
    return refuse(TitleDataCheck::BadRecord, title::to_string(c));
  // Read from the raw block, since the decoded record's pixel pointers are empty. A clear word
  // leaves that image's size at 0, which later gives an empty span.
  const bool textureFollows = word_at(block, kTexturePointerWord) != 0;
  const bool backgroundFollows = word_at(block, kBackgroundPointerWord) != 0;
  std::uint64_t t = 0, b = 0;
  if (textureFollows && !announced_size(record.texture, t)) return refuse(TitleDataCheck::BadTexturePixels, "");
  if (backgroundFollows && !announced_size(record.backgroundImage, b))
    return refuse(TitleDataCheck::BadBackgroundPixels, "");
  // Each size is at most kMaxImageBytes, so the sum cannot wrap in 64 bits.
  const std::uint64_t available = block.size() - title::kTitleRecordSize;
  // Comparing b with available - t is only valid once t <= available is known, as the subtraction
  // would wrap otherwise. With 1000 bytes after the record, t = 600 and b = 500, the first test
  // passes, but 500 > 400 and the block is refused.
  if (t > available || b > available - t) return refuse(TitleDataCheck::Truncated, "pixel blocks beyond the data");
  out.record = record;
  out.texturePixels = block.subspan(title::kTitleRecordSize, static_cast<std::size_t>(t));
  out.backgroundPixels =
      block.subspan(title::kTitleRecordSize + static_cast<std::size_t>(t), static_cast<std::size_t>(b));
  return TitleDataCheck::Ok;
}

bool PastedTitle::CopyTexture(title::ImageBuffer& image) const {
  return copy_pixels(record.texture, texturePixels, image);
}

bool PastedTitle::CopyBackground(title::ImageBuffer& image) const {
  return copy_pixels(record.backgroundImage, backgroundPixels, image);
}

}  // namespace editor
