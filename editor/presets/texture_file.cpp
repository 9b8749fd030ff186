/*
 * Keeps each distinct picture once on disk, in a file named after a sum of its pixels, with a
 * reference count in the header. Store derives a name, walks through the collision digits until it
 * meets an equal picture or a name that cannot be read, and then either raises the count or writes
 * a new file. Release lowers the count and removes the file with its last reference. The
 * operations share the caller's name field and the path built from it, so a change to the name has
 * to be followed by RebuildPath.
 */
#include "editor/presets/texture_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "engine/support/message_box.h"
#include "platform/core/byte_codec.h"
#include "platform/core/replace_file.h"
#include "platform/core/regular_file.h"
#include "platform/core/trace.h"

namespace editor::presets {

using platform::core::ByteReader;
using platform::core::ByteWriter;

namespace {

// Exactly 32 digits, so that any five-bit value is a valid index.
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
constexpr std::size_t kNameLength = 11;  // six checksum digits, the collision digit, ".ktf"
// Read and decode_texture_file hand a block of this size to decode_image_header, so the two sizes
// must agree.
static_assert(kTextureFileHeaderSize == title::kImageBufferStoredSize);

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A field with no zero byte is taken at its full 16 characters instead of being read past its end.
std::string name_of(const std::array<char, 16>& field) {
  const void* end = std::memchr(field.data(), 0, field.size());
  return std::string(field.data(), end ? static_cast<const char*>(end) : field.data() + field.size());
}

}  // namespace

// Keeps a reference to the name field, so the field must outlive this object, and names made here
// appear in the caller's item at once.
CTextureFile::CTextureFile(std::filesystem::path presetsDir, std::array<char, 16>& name)
    : dir_(std::move(presetsDir)), name_(name) {
  RebuildPath();
}

// An empty name gives an empty path and not the folder itself; Read and ReadCount test for that
// before opening anything.
void CTextureFile::RebuildPath() {
  const std::string name = name_of(name_);
  path_ = name.empty() ? std::filesystem::path() : dir_ / name;
}

// Wraps modulo 2^32 and leaves out up to three bytes at the end. The order of the words does not
// matter to a sum, so different pictures can share one; IsSame and the collision digit exist for
// that case.
std::uint32_t CTextureFile::PixelSum(const title::ImageBuffer& image) {
  const std::uint8_t* p = image.pixels();
  if (!p) return 0;
  const std::uint64_t words = image.byte_size() / 4;
  std::uint32_t sum = 0;
  for (std::uint64_t i = 0; i < words; ++i) sum += platform::core::load_le32(p + 4 * i);
  return sum;
}

// Takes the low 30 bits of the sum, five at a time, lowest first. A sum of 1057 (1 + 32 + 1024)
// with collision 0 gives "111000", then "0", then ".ktf". Filling the field with zeros first ends
// the name after these 11 characters.
void CTextureFile::MakeName(const title::ImageBuffer& image) {
  name_.fill(0);
  if (!image.pixels()) {
    RebuildPath();
    return;
  }
  std::uint32_t sum = PixelSum(image);
  for (int i = 0; i < 6; ++i) {
    name_[static_cast<std::size_t>(i)] = kDigits[sum & 31];
    sum >>= 5;
  }
  name_[6] = kDigits[collision_ & 31];
  std::memcpy(&name_[7], ".ktf", 4);
  RebuildPath();
}

// Changes the collision digit alone, so MakeName must have filled the field before. The digit
// repeats after 32 steps.
void CTextureFile::NextName() {
  ++collision_;
  name_[6] = kDigits[collision_ & 31];
  RebuildPath();
}

namespace {

// The header of a texture file when it is tagged and consistent and its pixels fit in `available` bytes;
// else false, with one trace line saying why `name` was refused.
bool texture_header(std::span<const std::uint8_t> header, std::uint64_t available, title::ImageBuffer& image,
                    const std::string& name) {
  auto refuse = [&name](const char* why) {
    platform::core::trace(platform::core::TraceArea::Preset, "texture file %s refused: %s", name.c_str(), why);
    return false;
  };
  // The order matters: the size is checked before decoding, and byte_size() is relied on only
  // after the header has passed its check.
  if (header.size() < kTextureFileHeaderSize || !title::decode_image_header(header, image))
    return refuse("header cut off");
  if (image.tag != title::kImageBufferTag) return refuse("header without its tag");
  if (title::check_image_header(image) != title::ImageHeaderCheck::Valid) return refuse("header of no picture");
  if (available < kTextureFileHeaderSize + image.byte_size()) return refuse("pixels beyond the file");
  return true;
}

}  // namespace

// Builds the picture in a local header and moves it out at the end, so a refused file leaves the
// caller's image as it was. Bytes after the pixel block are ignored.
bool decode_texture_file(std::span<const std::uint8_t> bytes, title::ImageBuffer& image) {
  title::ImageBuffer header;
  if (!texture_header(bytes.first(std::min(bytes.size(), kTextureFileHeaderSize)), bytes.size(), header,
                      "of " + std::to_string(bytes.size()) + " bytes"))
    return false;
  auto pixels = bytes.subspan(kTextureFileHeaderSize, static_cast<std::size_t>(header.byte_size()));
  if (!header.adopt(std::make_shared<std::vector<std::uint8_t>>(pixels.begin(), pixels.end()))) return false;
  image = std::move(header);
  return true;
}

int CTextureFile::Read() {
  if (path_.empty()) return 0;
  File f(platform::core::fopen_regular_file(path_, "rb"));
  if (!f) return 0;
  std::array<std::uint8_t, kTextureFileHeaderSize> header{};
  // Dropped once the file is open, so a damaged file ends with no loaded picture. Store then sees
  // 1 from Read and false from IsSame, and goes on to the next name.
  loaded_.release();
  const std::size_t got = std::fread(header.data(), 1, header.size(), f.get());
  // The pixel block must be in the file before anything is allocated for it.
  std::error_code ec;
  const std::uint64_t fileSize = std::filesystem::file_size(path_, ec);
  title::ImageBuffer image;
  if (ec || !texture_header(std::span(header).first(got), fileSize, image, path_.string())) return 1;
  auto block = std::make_shared<std::vector<std::uint8_t>>(image.byte_size());
  if (std::fread(block->data(), 1, block->size(), f.get()) != block->size()) return 1;
  if (image.adopt(std::move(block))) loaded_ = std::move(image);
  return 1;
}

// Compares the shape first: equal dimensions and stride mean that one byte count fits both blocks,
// and equal bytes in another shape are not the same picture.
bool CTextureFile::IsSame(const title::ImageBuffer& image) const {
  if (!loaded_.pixels() || !image.pixels()) return false;
  if (loaded_.bitsPerPixel != image.bitsPerPixel || loaded_.width != image.width || loaded_.height != image.height ||
      loaded_.stride != image.stride)
    return false;
  return std::memcmp(loaded_.pixels(), image.pixels(), image.byte_size()) == 0;
}

bool CTextureFile::ReadCount(std::uint32_t& count, std::array<std::uint8_t, kTextureFileHeaderSize>& header) const {
  if (path_.empty()) return false;
  File f(platform::core::fopen_regular_file(path_, "rb"));
  if (!f || std::fread(header.data(), 1, header.size(), f.get()) != header.size()) return false;
  // The count follows five 32-bit fields (tag, depth, width, height, stride), hence byte 20, where
  // Store writes it.
  count = platform::core::load_le32(header.data() + 20);
  return true;
}

bool CTextureFile::WriteHeader(const std::array<std::uint8_t, kTextureFileHeaderSize>& header) const {
  // This mode overwrites in place; "wb" would empty the file and lose the pixels behind the
  // header.
  File f(platform::core::fopen_regular_file(path_, "r+b"));
  if (!f) return false;
  return std::fwrite(header.data(), 1, header.size(), f.get()) == header.size() && std::fflush(f.get()) == 0;
}

void CTextureFile::AddRef() {
  std::array<std::uint8_t, kTextureFileHeaderSize> header{};
  std::uint32_t count = 0;
  // A full count stays where it is, since adding one would wrap it to 0.
  if (!ReadCount(count, header) || count == 0xFFFFFFFFu) return;
  platform::core::store_le32(header.data() + 20, count + 1);
  WriteHeader(header);
}

void CTextureFile::Release() {
  std::array<std::uint8_t, kTextureFileHeaderSize> header{};
  std::uint32_t count = 0;
  if (!ReadCount(count, header)) return;
  // A count of 0 is damage (a file exists only while named); it goes like the last reference instead of
  // wrapping round to a count that would keep the file for ever.
  if (count <= 1) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    return;
  }
  platform::core::store_le32(header.data() + 20, count - 1);
  WriteHeader(header);
}

bool CTextureFile::Store(const title::ImageBuffer& image) {
  if (!image.pixels()) return false;
  MakeName(image);
  bool free_name = false;
  // The first round tries the name from MakeName, later ones move the digit on. If digits 0 and 1
  // hold other pictures and 2 has no file, the picture is written under 2.
  for (std::uint32_t candidate = 0; candidate < kTextureNameCandidates; ++candidate) {
    if (candidate > 0) NextName();
    if (!Read()) {
      free_name = true;
      break;
    }
    if (IsSame(image)) {
      AddRef();
      return true;
    }
  }
  // Every candidate holds another picture: naming one of them would give its count away on release.
  if (!free_name) return Fail(8009);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kTextureFileHeaderSize + image.byte_size());
  ByteWriter w(bytes);
  w.u32(title::kImageBufferTag);
  w.i32(image.bitsPerPixel);
  w.i32(image.width);
  w.i32(image.height);
  w.i32(image.stride);
  w.u32(1);  // reference count in place of the pixel pointer
  w.bytes({image.pixels(), static_cast<std::size_t>(image.byte_size())});
  platform::core::ReplacementFile file;
  if (!file.open(path_)) return Fail(8009, file.error());
  if (!file.write(bytes.data(), bytes.size()) || !file.commit()) return Fail(8010, file.error());
  return true;
}

bool CTextureFile::Fail(std::uint32_t message, int error) {
  // Copied before the name is cleared, because RebuildPath empties the path that the message has
  // to show.
  const std::string path = path_.string();
  name_.fill(0);
  RebuildPath();
  engine::WriteFailureBox(message, path, error);
  return false;
}

}  // namespace editor::presets
