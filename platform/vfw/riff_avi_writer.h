// Our AVI 1.0 file writer: RIFF 'AVI ' with hdrl (avih, one strl of strh and strf), movi and idx1.
// The AVIFile stand-in (avifile.cpp) drives it; nobody else writes AVI files.
//
// The file is written beside its target and renamed into place by finish(), so an existing file is never
// destroyed by a failed write. Chunks go out as they come; the headers, padded with a JUNK chunk to a
// 2048-byte boundary, are written in front when the file is finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/core/replace_file.h"
#include "platform/vfw/vfw_types.h"

namespace platform::vfw {

// Largest file we write: AVI 1.0 readers take sizes as signed 32-bit values.
constexpr std::uint64_t kMaxAviFileBytes = 0x7FFFFFFF;

class RiffAviWriter {
 public:
  RiffAviWriter() = default;
  RiffAviWriter(const RiffAviWriter&) = delete;
  RiffAviWriter& operator=(const RiffAviWriter&) = delete;
  ~RiffAviWriter();

  bool open(const std::filesystem::path& path);
  // Stream header fields (type, handler, rate, scale, rectangle, quality) and the stream format.
  void set_stream(const AVISTREAMINFO& info) { info_ = info; }
  // Fails once frames were written (the header size is fixed from then on).
  bool set_format(const std::uint8_t* format, std::size_t size);
  bool has_format() const { return !format_.empty(); }
  // One frame as a chunk ("00db" uncompressed, "00dc" compressed). False when the file would grow beyond
  // kMaxAviFileBytes, which leaves the file as it was before the call, or on a write error, after which
  // (chunks are buffered) nothing more is written and finish() fails.
  bool write_frame(const void* data, std::size_t size, bool key_frame);
  std::uint32_t frames() const { return std::uint32_t(index_.size()); }
  // Writes the index and the headers, closes and renames into place. False (and nothing in place) on error.
  bool finish();
  // Closes and removes the partial file.
  void discard();

 private:
  struct IndexEntry {
    std::uint32_t flags;
    std::uint32_t offset;  // from the 'movi' fourcc
    std::uint32_t size;
  };
  std::size_t header_bytes() const;
  std::vector<std::uint8_t> encode_headers(std::uint64_t movi_bytes) const;
  bool start_data();

  std::vector<char> buffer_;  // out_'s stream buffer: declared first, so it outlives the stream
  core::ReplacementFile out_;
  std::FILE* file_ = nullptr;  // out_'s stream while open
  AVISTREAMINFO info_{};
  std::vector<std::uint8_t> format_;
  std::vector<IndexEntry> index_;
  std::uint64_t data_start_ = 0;  // file offset of the movi LIST header; 0 until data starts
  std::uint64_t movi_bytes_ = 4;  // the 'movi' fourcc and the chunks so far
  std::uint32_t max_chunk_ = 0;
  bool failed_ = false;
};

}  // namespace platform::vfw
