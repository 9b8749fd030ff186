/*
 * Gives a running test output paths of its own and runs outside programs with their input and
 * output joined to pipes. The paths build on one another: fresh_output_dir() empties what
 * output_path() names, which lies in output_dir(). run() starts the child, feeds and drains it in
 * one poll loop, and reaps it once that loop has ended.
 */
#include "platform/testing/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/leftovers.h"

extern char** environ;

namespace kx::testing {

std::filesystem::path output_dir() {
  if (const char* env = std::getenv("KX_TEST_OUTPUT"); env != nullptr && *env != '\0') {
    std::filesystem::create_directories(env);
    return env;
  }
  // Named after this process, so that the folder of a test killed on its way is removed by a later one.
  static platform::core::ScopedTempFolder temp("kxtest-");
  return temp.path();
}

std::filesystem::path output_path(const std::string& suffix) {
  std::string name = "test";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would become subfolders:
    // Sizes/Crop.Fits/0 turns into Sizes_Crop.Fits_0.
    for (char& c : name)
      if (c == '/') c = '_';
  }
  return output_dir() / (name + "." + suffix);
}

std::filesystem::path fresh_output_dir(const std::string& suffix) {
  std::filesystem::path dir = output_path(suffix);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  return dir;
}

std::filesystem::path source_dir() {
#ifdef KX_SOURCE_DIR
  return KX_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

RunResult run(const std::vector<std::string>& argv, const std::string& input) {
  RunResult result;
  if (argv.empty()) return result;
  int out[2], in[2];
  // Close-on-exec drops the child's original pipe ends, while the copies made by dup2 stay open.
  // Were the child to keep the write end of its own input, it would never see that input end.
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (pipe2(in, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must let go of the child's ends, or reading the output would never reach its end.
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return result;
  }
  // Feed input and drain output together so neither pipe can fill up and stall the child.
  std::size_t fed = 0;
  // With no input, closing at once gives the child an immediate end of file; -1 tells the loop
  // that this end is closed.
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  char buf[65536];
  for (;;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int n = poll(fds, in[1] >= 0 ? 2 : 1, -1);
    if (n < 0) break;
    if (in[1] >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(in[1], input.data() + fed, input.size() - fed);
      if (w > 0) fed += static_cast<std::size_t>(w);
      if (w < 0 || fed == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t r = read(out[0], buf, sizeof buf);
      // Zero means that no process holds the write end any more.
      if (r <= 0) break;
      result.output.append(buf, static_cast<std::size_t>(r));
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

int gone_pid() {
  pid_t pid = ::fork();
  // _exit leaves out the exit handlers and buffered output copied from the parent.
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

bool have_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string p = path;
  std::size_t start = 0;
  // The <= also visits an empty last entry: for "/bin:" start reaches 5, the size, and the bare
  // name is tried in the current folder.
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::filesystem::path candidate = std::filesystem::path(p.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The __has_feature test needs its own nested #if, because a compiler without it could not parse
// the call.
bool sanitized_build() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace kx::testing
