// The AVI plug-in's own RIFF writer: appends chunks and lists to a new file beside the target, rewrites
// bytes already written (the headers, once the sizes are known), and renames the file into place at the
// end, so a failed save never destroys the file that was there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/core/replace_file.h"

namespace aviplug {

class AviChunkWriter {
 public:
  AviChunkWriter() = default;
  AviChunkWriter(const AviChunkWriter&) = delete;
  AviChunkWriter& operator=(const AviChunkWriter&) = delete;
  ~AviChunkWriter() { discard(); }

  bool create(const std::filesystem::path& target);
  std::uint64_t position() const { return position_; }
  bool append(std::span<const std::uint8_t> bytes);
  // A chunk: identifier, size, data and a pad byte to an even size. Gives the chunk's file offset in `at`.
  bool chunk(std::uint32_t id, std::span<const std::uint8_t> data, std::uint64_t* at = nullptr);
  // "LIST" with its type; its size is set by close_list.
  bool open_list(std::uint32_t type, std::uint64_t& at);
  bool close_list(std::uint64_t at);
  // "JUNK" up to `offset` (at least 8 bytes ahead).
  bool junk_to(std::uint64_t offset);
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  bool finish();
  void discard();
  // errno of the first write that failed (EFBIG past the 2 GB an AVI 1.0 file may have), 0 when none did.
  int error() const { return error_; }

 private:
  bool failed(int error);
  platform::core::ReplacementFile out_;
  std::FILE* file_ = nullptr;  // out_'s stream while open
  std::uint64_t position_ = 0;
  int error_ = 0;
};

constexpr std::uint32_t fourcc(const char (&s)[5]) {
  return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
         std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

}  // namespace aviplug
