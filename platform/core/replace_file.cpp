#include "platform/core/replace_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/lasting.h"
#include "platform/core/leftovers.h"

namespace platform::core {
namespace {

thread_local int t_fault = -1;

// True (errno EIO) when a test has stopped the replacement at this step.
bool stopped_at(ReplaceStep step) {
  if (t_fault != static_cast<int>(step)) return false;
  errno = EIO;
  return true;
}

constexpr std::string_view kTempLead = ".";
constexpr std::string_view kTempMarker = ".~";

// Long names are cut so that the temporary name still fits the file system's limit of 255 bytes.
std::string temp_prefix(const std::filesystem::path& target) {
  std::string base = target.filename().string();
  if (base.size() > 200) base.resize(200);
  return std::string(kTempLead) + base + std::string(kTempMarker);
}

// What killed saves left in a folder is removed once per folder and process, for every target at once:
// reading the folder at each save would make writing a sequence of files quadratic in their count.
void sweep_folder_once(const std::filesystem::path& dir) {
  struct stat st {};
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return;
  auto& swept = lasting<std::set<std::tuple<dev_t, ino_t, std::string>>>();
  std::error_code ec;
  std::string where = std::filesystem::absolute(dir.empty() ? "." : dir, ec).lexically_normal().string();
  {
    std::lock_guard<std::mutex> hold(swept.mutex);
    if (!swept.value.emplace(st.st_dev, st.st_ino, std::move(where)).second) return;
  }
  remove_marked_leftovers(dir, kTempLead, kTempMarker);
}

std::string random_hex() {
  std::uint64_t r = 0;
  if (::getrandom(&r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
    std::random_device dev;
    r = (std::uint64_t{dev()} << 32) ^ dev();
  }
  static const char digits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, r >>= 4) s[static_cast<std::size_t>(i)] = digits[r & 15];
  return s;
}

void unlink_keeping_errno(const std::filesystem::path& p) {
  int saved = errno;
  ::unlink(p.c_str());
  errno = saved;
}

}  // namespace

UniqueFd create_beside(const std::filesystem::path& target, std::filesystem::path& temp, mode_t new_mode) {
  temp.clear();
  if (target.filename().empty()) {
    errno = EINVAL;
    return {};
  }
  struct stat old {};
  bool replacing = ::stat(target.c_str(), &old) == 0;
  // A link in a loop names no file: the rename would put the new one in its place (or in that of another
  // link of the loop), and the save say it wrote what was asked.
  if (!replacing && errno == ELOOP) return {};
  if (replacing && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return {};
  }
  const std::filesystem::path dir = target.parent_path();
  const std::string prefix = temp_prefix(target);
  sweep_folder_once(dir);
  if (stopped_at(ReplaceStep::Create)) return {};
  UniqueFd fd;
  std::filesystem::path name;
  for (int attempt = 0; attempt < 8 && !fd; ++attempt) {
    name = dir / (leftover_name_prefix(prefix) + random_hex());
    // O_EXCL never follows a link at the final component; until the old permissions are set, only the
    // owner can read what is written.
    fd.reset(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replacing ? 0600 : new_mode));
    if (!fd && errno != EEXIST) return {};
  }
  if (!fd) return {};
  if (replacing && (stopped_at(ReplaceStep::Mode) || ::fchmod(fd.get(), old.st_mode & 07777) != 0)) {
    unlink_keeping_errno(name);
    return {};
  }
  temp = std::move(name);
  return fd;
}

bool rename_into_place(const std::filesystem::path& temp, const std::filesystem::path& target, bool sync_folder,
                       bool* renamed) {
  if (renamed) *renamed = false;
  if (stopped_at(ReplaceStep::Rename) || ::rename(temp.c_str(), target.c_str()) != 0) return false;
  if (renamed) *renamed = true;
  if (!sync_folder) return true;
  std::filesystem::path dir = target.parent_path();
  UniqueFd d(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!d) return false;
  if (stopped_at(ReplaceStep::SyncFolder)) return false;
  // Some file systems cannot sync a folder; the rename is then as durable as they make it.
  return ::fsync(d.get()) == 0 || errno == EINVAL;
}

bool ReplacementFile::open(const std::filesystem::path& target, mode_t new_mode) {
  discard();
  error_ = 0;
  fd_ = create_beside(target, temp_, new_mode);
  if (!fd_) {
    error_ = errno;
    return false;
  }
  target_ = target;
  return true;
}

int ReplacementFile::fd() const { return file_ != nullptr ? ::fileno(file_) : fd_.get(); }

std::FILE* ReplacementFile::stream() {
  if (file_ == nullptr && fd_) {
    file_ = ::fdopen(fd_.get(), "w+b");
    if (file_ != nullptr) fd_.release();
  }
  return file_;
}

bool ReplacementFile::write(const void* data, std::size_t n) {
  if (!is_open()) return false;
  if (n == 0) return true;
  if (stopped_at(ReplaceStep::Write)) return fail();
  if (file_ != nullptr) return std::fwrite(data, 1, n, file_) == n || fail();
  return write_full(fd_.get(), data, n) || fail();
}

bool ReplacementFile::fail() {
  error_ = errno != 0 ? errno : EIO;
  return false;
}

bool ReplacementFile::commit() {
  if (!is_open()) {
    error_ = EBADF;
    return false;
  }
  bool ok = true;
  if (file_ != nullptr && (std::fflush(file_) != 0 || std::ferror(file_))) ok = fail();
  if (ok && (stopped_at(ReplaceStep::Sync) || ::fsync(fd()) != 0)) ok = fail();
  if (file_ != nullptr) {
    if (std::fclose(file_) != 0 && ok) ok = fail();
    file_ = nullptr;
  }
  if (!fd_.close() && ok) ok = fail();
  if (ok && stopped_at(ReplaceStep::Close)) ok = fail();
  if (!ok) {
    discard();
    return false;
  }
  bool renamed = false;
  if (!rename_into_place(temp_, target_, true, &renamed)) {
    fail();
    if (!renamed) unlink_keeping_errno(temp_);
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void ReplacementFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  fd_.reset();
  if (!temp_.empty()) {
    unlink_keeping_errno(temp_);
    temp_.clear();
  }
}

ScopedReplaceFault::ScopedReplaceFault(ReplaceStep step) : previous_(t_fault) { t_fault = static_cast<int>(step); }
ScopedReplaceFault::~ScopedReplaceFault() { t_fault = previous_; }

}  // namespace platform::core
