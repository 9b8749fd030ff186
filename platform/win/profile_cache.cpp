#include "platform/win/profile_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/lasting.h"
#include "platform/core/regular_file.h"
#include <string>

#include "platform/core/replace_file.h"

namespace platform::win::profile {
namespace {

// A few files at a time: the shared settings file and the odd file of a library's own.
constexpr std::size_t kKeptFiles = 8;
// A file changed this recently may change again within the same tick of the file system's clock without
// its times showing it; it is read again next time. Files this process writes carry exact times.
constexpr long long kSettledNs = 50'000'000;

struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const Identity& o) const {
    if (exists != o.exists) return false;
    return !exists || (device == o.device && inode == o.inode && size == o.size &&
                       modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
                       changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec);
  }
};

struct Kept {
  std::string path;
  Identity file;
  std::unique_ptr<ProfileText> text;
};

// A file written within a batch: its text as the batch left it, written when the batch ends.
struct Pending {
  std::filesystem::path path;
  std::unique_ptr<ProfileText> text;
  // The text as read, to tell at the end whether the edits changed anything after all.
  std::size_t read_size = 0;
  std::size_t read_hash = 0;
  // The file it was read from, when its text may be kept for later reads.
  std::optional<Identity> read_from;
  bool edited = false;
};

struct Batch {
  int depth = 0;
  std::vector<Pending> files;
  // The writers' locks of the files' folders, held until the batch ends.
  std::vector<std::pair<std::filesystem::path, core::UniqueFd>> folders;
};

struct Cache {
  std::list<Kept> kept;  // most recent first
  Batch batch;
};

auto& cache() { return core::lasting<Cache>(); }

Identity identity_of(const struct stat& st) {
  Identity id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.modified = st.st_mtim;
  id.changed = st.st_ctim;
  return id;
}

// False when the path cannot be told apart from a file that changes unseen (not a regular file, an error).
bool identify(const std::filesystem::path& path, Identity& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    out = {};
    return errno == ENOENT || errno == ENOTDIR;
  }
  out = identity_of(st);
  return S_ISREG(st.st_mode);
}

long long ns_of(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool settled(const Identity& id) {
  if (!id.exists) return true;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return ns_of(now) - std::max(ns_of(id.modified), ns_of(id.changed)) > kSettledNs;
}

// Reads the file, with the identity of what was read; `keep` when it may be kept.
std::unique_ptr<ProfileText> load(const std::filesystem::path& path, Identity& id, bool& keep) {
  id = {};
  keep = false;
  std::string bytes;
  // A FIFO or device named like a settings file reads as empty instead of blocking the program.
  const platform::core::UniqueFd file = platform::core::open_regular_file(path);
  if (!file) {
    keep = errno == ENOENT || errno == ENOTDIR;
    return std::make_unique<ProfileText>(std::string());
  }
  const int fd = file.get();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    id = identity_of(st);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    bool ok = true;
    for (;;) {
      if (got == bytes.size()) bytes.resize(got + 4096 + got / 2);
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    keep = ok && static_cast<off_t>(got) == st.st_size && settled(id);
  }
  return std::make_unique<ProfileText>(std::move(bytes));
}

std::list<Kept>::iterator find(const std::string& path) {
  std::list<Kept>& kept = cache().value.kept;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->path == path) return it;
  return kept.end();
}

void keep(const std::string& path, const Identity& id, std::unique_ptr<ProfileText> text) {
  std::list<Kept>& kept = cache().value.kept;
  auto it = find(path);
  if (it != kept.end()) kept.erase(it);
  kept.push_front(Kept{path, id, std::move(text)});
  if (kept.size() > kKeptFiles) kept.pop_back();
}

void forget(const std::string& path) {
  auto it = find(path);
  if (it != cache().value.kept.end()) cache().value.kept.erase(it);
}

// The kept text when the file is still the one it came from.
ProfileText* kept_text(const std::string& path, const std::filesystem::path& file) {
  std::list<Kept>& kept = cache().value.kept;
  Identity now;
  auto it = find(path);
  if (it == kept.end()) return nullptr;
  if (!identify(file, now) || !(now == it->file)) {
    kept.erase(it);
    return nullptr;
  }
  kept.splice(kept.begin(), kept, it);
  return it->text.get();
}

// The new file gets a modification time of its own to the nanosecond, so that any later change shows even
// within the tick in which it was written.
bool replace_with(const std::filesystem::path& path, const std::string& text, Identity& written) {
  core::ReplacementFile out;
  if (!out.open(path) || !out.write(text.data(), text.size())) return false;
  timespec times[2] = {{0, UTIME_OMIT}, {}};
  ::clock_gettime(CLOCK_REALTIME, &times[1]);
  const bool stamped = ::futimens(out.fd(), times) == 0;
  if (!out.commit()) return false;
  struct stat st {};
  written = {};
  if (stamped && ::stat(path.c_str(), &st) == 0 && st.st_mtim.tv_nsec == times[1].tv_nsec &&
      st.st_mtim.tv_sec == times[1].tv_sec)
    written = identity_of(st);
  return true;
}

// One writer at a time per folder: the lock is taken on the folder, because the file itself is replaced.
core::UniqueFd lock_folder(const std::filesystem::path& folder) {
  core::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) {
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  return fd;
}

std::size_t hash_of(const std::string& text) { return std::hash<std::string_view>{}(text); }

// The batch's text of a file: the same folder and a name that differs at most in case, since a file the
// batch made is not on disk yet for the name lookup to find.
Pending* pending_file(Batch& batch, const std::filesystem::path& path) {
  for (Pending& p : batch.files)
    if (p.path == path ||
        (p.path.parent_path() == path.parent_path() && iequal(p.path.filename().native(), path.filename().native())))
      return &p;
  return nullptr;
}

// The file's text taken out of the cache for a batch to edit, or read now.
Pending pending_of(const std::filesystem::path& path) {
  Pending p;
  p.path = path;
  const std::string key = path.string();
  if (kept_text(key, path) != nullptr) {
    std::list<Kept>& kept = cache().value.kept;
    p.text = std::move(kept.front().text);  // kept_text moved it to the front
    p.read_from = kept.front().file;
    kept.pop_front();
  } else {
    Identity id;
    bool keepIt = false;
    p.text = load(path, id, keepIt);
    if (keepIt) p.read_from = id;
  }
  p.read_size = p.text->text().size();
  p.read_hash = hash_of(p.text->text());
  return p;
}

// Whether the batch's edits left the file's text as it was read (a section deleted and written again).
bool unchanged(const Pending& p) {
  const std::string& now = p.text->text();
  if (now.size() != p.read_size || hash_of(now) != p.read_hash) return false;
  std::string file;
  return core::read_regular_file(p.path, file) && file == now;
}

bool write_pending(Pending& p) {
  const std::string key = p.path.string();
  if (!p.edited || unchanged(p)) {
    if (p.read_from) keep(key, *p.read_from, std::move(p.text));
    return true;
  }
  Identity written;
  if (!replace_with(p.path, p.text->text(), written)) {
    forget(key);
    return false;
  }
  if (written.exists) keep(key, written, std::move(p.text));
  else forget(key);
  return true;
}

}  // namespace

void read_profile(const std::filesystem::path& path, const std::function<void(const ProfileText&)>& read) {
  const std::string key = path.string();
  std::lock_guard<std::mutex> hold(cache().mutex);
  if (Pending* p = pending_file(cache().value.batch, path)) {
    read(*p->text);
    return;
  }
  if (ProfileText* text = kept_text(key, path)) {
    read(*text);
    return;
  }
  Identity id;
  bool keepIt = false;
  std::unique_ptr<ProfileText> text = load(path, id, keepIt);
  read(*text);
  if (keepIt) keep(key, id, std::move(text));
}

bool edit_profile(const std::filesystem::path& folder, const std::function<std::filesystem::path()>& resolve,
                  const std::function<bool(ProfileText&)>& edit) {
  std::unique_lock<std::mutex> hold(cache().mutex);
  Batch& batch = cache().value.batch;
  if (batch.depth > 0) {
    auto held =
        std::find_if(batch.folders.begin(), batch.folders.end(), [&](const auto& f) { return f.first == folder; });
    if (held == batch.folders.end()) {
      core::UniqueFd lock = lock_folder(folder);
      if (!lock) return false;
      batch.folders.emplace_back(folder, std::move(lock));
    }
    const std::filesystem::path path = resolve();
    Pending* p = pending_file(batch, path);
    if (p == nullptr) {
      batch.files.push_back(pending_of(path));
      p = &batch.files.back();
    }
    if (edit(*p->text)) p->edited = true;
    return true;
  }
  hold.unlock();
  const core::UniqueFd lock = lock_folder(folder);
  if (!lock) return false;
  // Resolved again under the lock: another process may have created the file in another case meanwhile.
  const std::filesystem::path path = resolve();
  hold.lock();
  const std::string key = path.string();
  std::unique_ptr<ProfileText> loaded;
  ProfileText* text = kept_text(key, path);
  Identity id;
  bool keepIt = false;
  if (text == nullptr) {
    loaded = load(path, id, keepIt);
    text = loaded.get();
  }
  if (!edit(*text)) {
    if (loaded && keepIt) keep(key, id, std::move(loaded));
    return true;
  }
  Identity written;
  if (!replace_with(path, text->text(), written)) {
    forget(key);  // the text in memory is no longer the file's
    return false;
  }
  if (!written.exists) {
    forget(key);
    return true;
  }
  if (loaded) {
    keep(key, written, std::move(loaded));
  } else {
    cache().value.kept.front().file = written;  // kept_text moved it to the front
  }
  return true;
}

void begin_batch() {
  std::lock_guard<std::mutex> hold(cache().mutex);
  ++cache().value.batch.depth;
}

bool end_batch() {
  std::lock_guard<std::mutex> hold(cache().mutex);
  Batch& batch = cache().value.batch;
  if (batch.depth == 0 || --batch.depth > 0) return true;
  bool ok = true;
  for (Pending& p : batch.files) ok = write_pending(p) && ok;
  batch.files.clear();
  batch.folders.clear();  // closing the folders lets the other writers in
  return ok;
}

}  // namespace platform::win::profile
