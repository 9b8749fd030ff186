// Random-access input of the FLIC reader: a file opened for reading, or bytes in memory (tests, fuzzing).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace flic {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills `out` from `offset`; false when the source ends before the last byte.
  virtual bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  virtual std::uint64_t size() const = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Reads through a window of the file, so that walking the chunks in order costs few system calls.
class FileSource final : public ByteSource {
 public:
  FileSource() = default;
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  bool open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  bool read_at(std::uint64_t offset, std::span<std::uint8_t> out) override;
  std::uint64_t size() const override { return size_; }

 private:
  bool read_direct(std::uint64_t offset, std::uint8_t* out, std::size_t n);

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> window_;
  std::uint64_t window_start_ = 0;
  std::size_t window_size_ = 0;
};

}  // namespace flic
