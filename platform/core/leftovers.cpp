/*
 * Finds abandoned files and folders by the pid in their names and deletes those whose process no
 * longer exists. The two public removers share one directory pass and differ only in how they get
 * a pid from a name. ScopedTempFolder runs that pass before making its own folder, named by the
 * same scheme so that a later run can recognise it.
 */
#include "platform/core/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace platform::core {
namespace {

bool all_of(std::string_view s, std::string_view set) {
  return !s.empty() && s.find_first_not_of(set) == std::string_view::npos;
}

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kTagChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The pid of a leftover's name, or 0 when the name is not one.
pid_t leftover_pid(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  std::string_view rest = name.substr(prefix.size());
  std::size_t dot = rest.find('.');
  // With prefix "job-", "job-4321.aB3dE9" gives 4321. At most nine digits are accepted, so the
  // number fits a 32-bit pid.
  if (dot == std::string_view::npos || dot > 9 || !all_of(rest.substr(0, dot), kDigits)) return 0;
  std::string_view tag = rest.substr(dot + 1);
  if (tag.size() < 6 || tag.size() > 16 || !all_of(tag, kTagChars)) return 0;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dot))));
}

// A live process (this one included: another thread may be using its file) keeps its leftovers.
bool process_gone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string leftover_name_prefix(const std::string& prefix) { return prefix + std::to_string(::getpid()) + "."; }

namespace {

// Removes the entries of `dir` for which `pid_of` gives a process that is gone (see remove_leftovers).
template <class PidOf>
void remove_dead(const std::filesystem::path& dir, bool folders, PidOf pid_of) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  int dfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    // Pid 0, a name that did not match, is never taken as gone; nor is a process that kill may not
    // signal, since that fails with EPERM rather than ESRCH.
    if (!process_gone(pid_of(std::string_view(e->d_name)))) continue;
    struct stat st {};
    // A link is examined itself, not its target, so it is neither a regular file nor a folder
    // below and stays.
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid()) continue;
    if (S_ISREG(st.st_mode)) {
      ::unlinkat(dfd, e->d_name, 0);
    } else if (folders && S_ISDIR(st.st_mode)) {
      std::error_code ec;  // remove_all does not follow links inside
      std::filesystem::remove_all(dir / e->d_name, ec);
    }
  }
  ::closedir(d);
}

}  // namespace

void remove_leftovers(const std::filesystem::path& dir, const std::string& prefix, bool folders) {
  remove_dead(dir, folders, [&](std::string_view name) { return leftover_pid(name, prefix); });
}

void remove_marked_leftovers(const std::filesystem::path& dir, std::string_view lead, std::string_view marker) {
  remove_dead(dir, false, [&](std::string_view name) -> pid_t {
    if (name.substr(0, lead.size()) != lead) return 0;
    std::size_t at = name.rfind(marker);
    // The last marker counts, and it must not overlap the lead. With lead "a" and marker ".tmp",
    // "a.x.tmp77.abcdef" leaves "77.abcdef", hence pid 77.
    if (at == std::string_view::npos || at < lead.size()) return 0;
    return leftover_pid(name.substr(at + marker.size()), "");
  });
}

ScopedTempFolder::ScopedTempFolder(const std::string& prefix) {
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  // Other folders of this process survive this, as its own pid is alive.
  remove_leftovers(tmp, prefix, true);
  std::string name = (tmp / (leftover_name_prefix(prefix) + "XXXXXX")).string();
  // mkdtemp rewrites the six X characters in place, giving a tag of the shortest accepted length.
  // On failure the path stays empty and the destructor removes nothing.
  if (::mkdtemp(name.data()) != nullptr) path_ = name;
}

ScopedTempFolder::~ScopedTempFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace platform::core
