// FLIC file layout shared by the reader and the writer of the FLIC plug-in: magic numbers, chunk types,
// the 128-byte file header and the picture views the chunk coders work on.
// Pictures are DIB pixel areas: bottom-up rows padded to 4 bytes; coders address lines from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace flic {

constexpr std::uint16_t kMagicFli = 0xAF11;
constexpr std::uint16_t kMagicFlc = 0xAF12;
constexpr std::uint16_t kFrameChunk = 0xF1FA;
constexpr std::uint16_t kPrefixChunk = 0xF100;

enum ChunkType : std::uint16_t {
  kColor256 = 4,
  kDeltaFlc = 7,
  kColor64 = 11,
  kDeltaFli = 12,
  kBlack = 13,
  kByteRun = 15,
  kFliCopy = 16,
  kPostageStamp = 18,
};

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kFrameHeaderSize = 16;
constexpr std::size_t kChunkHeaderSize = 6;
constexpr std::size_t kColourTableBytes = 1024;  // 256 RGBQUADs: blue, green, red, 0

// Failure codes: the framework's (positive) and the plug-in's own (0 or below).
constexpr std::int32_t kErrOutOfMemory = 1001;
constexpr std::int32_t kErrWrite = 2003;
constexpr std::int32_t kErrOpen = 4004;
constexpr std::int32_t kErrFormat = 4005;
constexpr std::int32_t kErrCreate = 4008;
constexpr std::int32_t kErrRead = 4020;
constexpr std::int32_t kErrNoVideoData = -999;  // "Unable to read video data."
constexpr std::int32_t kErrInvalidFile = -998;  // "This file is invalid."
constexpr std::int32_t kErrSpoolCreate = -996;
constexpr std::int32_t kErrSpoolOpen = -995;
constexpr std::int32_t kErrSpoolRead = -994;

// A failure with its code and the place (step * 100 + point) where it happened; place 0 is success.
struct Failure {
  std::int32_t code = 0;
  std::int32_t place = 0;
  explicit operator bool() const { return place != 0; }
};

// Formats by entry-point number.
enum class Kind : int { Fli = 0, Flc = 1, Flx = 2 };

struct FlicHeader {
  std::uint32_t file_size = 0;
  std::uint16_t magic = 0;
  std::uint16_t frames = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t depth = 0;
  std::uint16_t flags = 0;
  std::uint32_t delay = 0;  // FLI: 16 bits in 1/70 s; FLC and FLX: 32 bits in ms
  std::uint16_t aspect_x = 0;
  std::uint16_t aspect_y = 0;
  std::uint32_t frame1 = 0;
  std::uint32_t frame2 = 0;
};

// Reads the fields this plug-in uses from the first 128 bytes (the span must hold at least 128).
FlicHeader decode_header(std::span<const std::uint8_t> bytes);
// The 128 header bytes, all fields not in the record zero.
std::vector<std::uint8_t> encode_header(const FlicHeader& h);

inline std::size_t bytes_per_pixel(int depth) { return static_cast<std::size_t>((depth + 7) / 8); }
inline std::size_t line_stride(std::size_t line_length) { return (line_length + 3) & ~std::size_t{3}; }

// Writable pixel area of a bottom-up DIB.
struct Picture {
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int pixel_bytes = 1;  // 1 (8 bits) or 2 (15 and 16 bits)
  std::size_t stride = 0;

  std::size_t line_length() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(pixel_bytes); }
  std::size_t area() const { return stride * static_cast<std::size_t>(height); }
  std::uint8_t* line(int y) const { return bits + static_cast<std::size_t>(height - 1 - y) * stride; }
};

// Read-only pixel area of a bottom-up DIB.
struct ConstPicture {
  const std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int pixel_bytes = 1;
  std::size_t stride = 0;

  ConstPicture() = default;
  ConstPicture(const std::uint8_t* b, int w, int h, int pb, std::size_t s)
      : bits(b), width(w), height(h), pixel_bytes(pb), stride(s) {}
  ConstPicture(const Picture& p)
      : bits(p.bits), width(p.width), height(p.height), pixel_bytes(p.pixel_bytes), stride(p.stride) {}

  std::size_t line_length() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(pixel_bytes); }
  std::size_t area() const { return stride * static_cast<std::size_t>(height); }
  const std::uint8_t* line(int y) const { return bits + static_cast<std::size_t>(height - 1 - y) * stride; }
};

}  // namespace flic
