/*
 * Writes through a uniquely named temporary file in the target's own folder, then renames it over
 * the target. open must succeed before write or commit, and a second open drops a pending
 * temporary file first. After commit both the stream and the temporary path are cleared, so the
 * destructor has nothing left to remove.
 */
#include "editor/writers/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

namespace editor::writers {

bool ReplacingFile::open(const std::filesystem::path& path) {
  discard();
  static std::atomic<unsigned> counter{0};
  std::filesystem::path dir = path.parent_path();
  if (path.filename().empty()) return false;
  // An existing target must be a regular file we may replace; a folder of that name is an error.
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) return false;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = "." + path.filename().string() + ".~" + std::to_string(getpid()) + "." +
                       std::to_string(counter.fetch_add(1));
    std::filesystem::path temp = dir.empty() ? std::filesystem::path(name) : dir / name;
    // O_EXCL refuses a name that already exists, so no other file is overwritten; the loop then
    // tries the next counter value, up to 16 times.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    target_ = path;
    temp_ = temp;
    return true;
  }
  return false;
}

bool ReplacingFile::write(const void* data, std::size_t n) {
  if (file_ == nullptr) return false;
  return n == 0 || std::fwrite(data, 1, n, file_) == n;
}

bool ReplacingFile::commit() {
  if (file_ == nullptr) return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  // fclose stands first so the stream is closed even after a failed flush, and its own error also
  // blocks the rename.
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (ok) ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
  temp_.clear();
  return ok;
}

void ReplacingFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace editor::writers
