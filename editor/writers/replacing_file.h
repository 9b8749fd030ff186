// A file written beside its final path and renamed over it when complete, so that a failed or cancelled
// export never destroys the previous file. Every writer of the image module writes through it.
//   ReplacingFile f; if (!f.open(path)) ...; fwrite(..., f.get()); if (!f.commit()) ...;
// Destroying an uncommitted file removes the partial copy.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace editor::writers {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() { discard(); }

  // Creates the temporary file in the target's folder; false when it cannot be created.
  bool open(const std::filesystem::path& path);
  std::FILE* get() const { return file_; }
  bool is_open() const { return file_ != nullptr; }
  // Writes all bytes; false on a short write (a full disk included).
  bool write(const void* data, std::size_t n);
  // Flushes, closes and renames into place; false (and the old file kept) when any step fails.
  bool commit();
  // Closes and removes the temporary file; the target is untouched.
  void discard();

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temp_;
};

}  // namespace editor::writers
