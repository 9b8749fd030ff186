// Reading a palette from a file: the colour table of an 8-bit bitmap (".bmp") or a RIFF "PAL " file.
// The readers work on a ByteSource, so the fuzz targets drive them from memory. Every refusal is recorded
// under module 16902 with its place and given back as the negative code.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/win/bitmap_info.h"

namespace pal {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes at the current position; gives the number read.
  virtual std::size_t read(std::uint8_t* out, std::size_t n) = 0;
  virtual bool seek(std::uint64_t position) = 0;
  virtual std::uint64_t size() const = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t read(std::uint8_t* out, std::size_t n) override;
  bool seek(std::uint64_t position) override;
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t pos_ = 0;
};

// The work palette is a LOGPALETTE; on success it holds version 0x300, the count and the entries.
LONG read_bmp_palette(ByteSource& file, LOGPALETTE& work);
LONG read_riff_palette(ByteSource& file, LOGPALETTE& work);
// Both readers on a file: the bitmap reader first; its 1, -992 or -991 is final, else the RIFF reader's.
// A file that cannot be opened gives -993 (recorded at 602, then 502).
LONG read_palette_file(const std::string& path, LOGPALETTE& work);

// A reader's refusal: one trace line with its place and reason, and the failure recorded under module
// 16902 at that place. Gives the code.
LONG refuse_palette_file(LONG code, LONG place, const char* why);

// Copies a work palette into a colour table: entries as (blue, green, red, 0), biClrUsed the count.
// -995 (place 701) without a work palette.
LONG copy_palette_to_table(const LOGPALETTE* work, BITMAPINFO* out);

}  // namespace pal
