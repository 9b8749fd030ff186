/*
 * Starts a program through two forks and reports whether the exec worked. The grandchild sends its
 * errno through a pipe if it cannot change folder or exec; end of file without data means success.
 * The parent first reaps the intermediate process and then reads the pipe.
 */
#include "shell/shellcfg/core/program_launch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace shellcfg {

LaunchResult spawn_detached(const std::vector<std::string>& args, const std::string& directory, bool search_path) {
  if (args.empty() || args[0].empty()) return LaunchResult::NoFile;
  // Everything the child needs is prepared before fork: after it only async-signal-safe calls are made.
  std::vector<char*> argv;
  // The pointers borrow the strings of args, which must stay unchanged until the fork.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const char* dir = directory.empty() ? nullptr : directory.c_str();
  int report[2];
  // Close-on-exec is what signals success: the exec itself closes the grandchild's write end.
  if (::pipe2(report, O_CLOEXEC) != 0) return LaunchResult::Failed;

  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return LaunchResult::Failed;
  }
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      int error = 0;
      if (dir != nullptr && ::chdir(dir) != 0) {
        error = errno;
      } else {
        if (search_path) ::execvp(argv[0], argv.data());
        else ::execv(argv[0], argv.data());
        error = errno;
      }
      // The pipe closes on a successful exec; a failure sends its errno.
      [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  // This waits until the exec has succeeded or failed. The parent's own write end must be closed
  // by now, or end of file would never arrive.
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  // The intermediate process exits with 1 when the second fork failed, in which case the pipe is
  // empty too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return LaunchResult::Failed;
  // ENOENT can also come from a missing start folder, not just from a missing program.
  if (got == static_cast<ssize_t>(sizeof error)) return error == ENOENT ? LaunchResult::NoFile : LaunchResult::Failed;
  return LaunchResult::Started;
}

LaunchResult launch_program(const std::string& path, const std::string& directory) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return LaunchResult::NoFile;
  const LaunchResult r = spawn_detached({path}, directory, false);
  return r == LaunchResult::NoFile ? LaunchResult::Failed : r;  // the file is there: it could not be run
}

}  // namespace shellcfg
