/*
 * Removes one named file under narrow conditions and runs work under a folder lock. The deletion
 * opens the parent folder once, then examines and unlinks the name relative to that descriptor, so
 * both steps act in the same folder even if its path is renamed meanwhile.
 */
#include "shell/shellcfg/core/installer_cleanup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace shellcfg {

InstallerCleanup delete_installer_file(const std::string& path) {
  if (path.empty()) return InstallerCleanup::NothingNamed;
  if (::geteuid() != ::getuid() || ::getegid() != ::getgid()) return InstallerCleanup::Refused;
  const auto slash = path.rfind('/');
  if (path.front() != '/' || slash == std::string::npos) return InstallerCleanup::Refused;
  // For "/a" the slash is at 0 and the cut would be empty, so the root is named explicitly.
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return InstallerCleanup::Refused;

  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return InstallerCleanup::Missing;
  InstallerCleanup result = InstallerCleanup::Refused;
  struct stat st {};
  // Not following links makes a symbolic link report its own type, which then fails the
  // regular-file test.
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    result = InstallerCleanup::Missing;
  } else if (S_ISREG(st.st_mode) && st.st_uid == ::getuid()) {
    result = ::unlinkat(dir, name.c_str(), 0) == 0 ? InstallerCleanup::Deleted : InstallerCleanup::Refused;
  }
  ::close(dir);
  return result;
}

void with_settings_folder_lock(const std::string& folder, void (*work)(void*), void* context) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    // A signal can interrupt the wait for the lock, and only that case is retried.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  work(context);
  if (fd >= 0) ::close(fd);  // closing releases the lock
}

}  // namespace shellcfg
