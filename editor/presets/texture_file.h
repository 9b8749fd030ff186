// CTextureFile: the texture store of the preset folders. Each distinct picture an item carries is written
// once into the presets folder as a ".ktf" file named after a checksum of its pixels and shared by a
// reference count kept in the file. Built on the stack around one operation on one item's name field:
//   CTextureFile(dir, item.textureName).Store(record.texture);   // on add
//   CTextureFile f(dir, item.textureName); if (f.Read()) use f.LoadedImage();
//   CTextureFile(dir, item.textureName).Release();                // on delete
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "title/image_buffer.h"

namespace editor::presets {

constexpr std::size_t kTextureFileHeaderSize = 24;

class CTextureFile {
 public:
  // Binds to a name field of at least 12 bytes; an empty name means "no texture".
  CTextureFile(std::filesystem::path presetsDir, std::array<char, 16>& name);

  // Makes the name field name a file holding exactly the image, sharing an equal one (count + 1) or writing
  // a new one; true when it does. An image without pixels changes nothing (false). Failures show 8009 or
  // 8010 and leave the name empty, so that no item names a file that was never written.
  bool Store(const title::ImageBuffer& image);
  // 0 when the name is empty or the file cannot be opened; else 1, with the loaded header and pixels set
  // when the file held a sound picture (unchanged otherwise).
  int Read();
  void Release();
  void AddRef();
  void MakeName(const title::ImageBuffer& image);
  void NextName();
  bool IsSame(const title::ImageBuffer& image) const;

  // The picture of the last successful Read, tagged, when one was loaded.
  const title::ImageBuffer& LoadedImage() const { return loaded_; }
  const std::filesystem::path& Path() const { return path_; }
  std::uint32_t CollisionCounter() const { return collision_; }

  // The checksum the name is made of: the pixel block summed as little-endian 32-bit words.
  static std::uint32_t PixelSum(const title::ImageBuffer& image);

 private:
  // Reads the header; false when the file cannot be opened or is shorter than a header.
  bool ReadCount(std::uint32_t& count, std::array<std::uint8_t, kTextureFileHeaderSize>& header) const;
  bool WriteHeader(const std::array<std::uint8_t, kTextureFileHeaderSize>& header) const;
  void RebuildPath();
  // Releases the name and reports the file that could not be written (message 8009 or 8010); false.
  // Shows the message with the system's cause (errno `error`, 0 for none); false.
  bool Fail(std::uint32_t message, int error = 0);

  std::filesystem::path dir_;
  std::array<char, 16>& name_;
  std::filesystem::path path_;
  std::uint32_t collision_ = 0;
  title::ImageBuffer loaded_;
};

// Reads a whole stored texture file: a tagged, consistent header and all of its pixels; false otherwise.
bool decode_texture_file(std::span<const std::uint8_t> bytes, title::ImageBuffer& image);

// The largest collision counter value probed before Store gives up on a checksum.
constexpr std::uint32_t kTextureNameCandidates = 32;

}  // namespace editor::presets
