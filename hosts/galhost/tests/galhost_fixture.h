// Running galhost processes from tests: a serving host fed line by line whose output lines are awaited
// with a time limit, and one-shot runs. Every host of a test shares one settings root and one private
// runtime folder (announcement bus, file locks), so tests do not hear other processes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace galhost_test {

struct Environment {
  std::filesystem::path settings;  // KX_SETTINGS_ROOT
  std::filesystem::path runtime;   // XDG_RUNTIME_DIR (short: socket paths are limited)
  Environment();
  ~Environment();
  std::vector<std::string> variables() const;
};

class ServingHost {
 public:
  explicit ServingHost(const Environment& env);
  ~ServingHost();
  ServingHost(const ServingHost&) = delete;
  ServingHost& operator=(const ServingHost&) = delete;

  void send(const std::string& line);
  // The next output line that starts with `prefix` (lines before it are kept in `skipped`); empty when
  // none came within the time limit or the host ended.
  std::string await(const std::string& prefix, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Sends a command followed by an echo marker and gives every line up to the marker.
  std::vector<std::string> ask(const std::string& command);
  pid_t pid() const { return pid_; }
  std::vector<std::string> skipped;

 private:
  bool read_line(std::string& line, std::chrono::steady_clock::time_point deadline);
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
  int marker_ = 0;
};

struct RunResult {
  int status = -1;
  std::vector<std::string> lines;
};
// Runs galhost once with these arguments and waits for it (killed after the limit); `under` is a program
// line it runs under (prlimit --as=N), found on PATH.
RunResult run_galhost(const Environment& env, const std::vector<std::string>& args,
                      std::chrono::milliseconds limit = std::chrono::seconds(30),
                      const std::vector<std::string>& under = {});

// Output lines as one text, each ended by a line break, for messages and searches.
std::string joined(const std::vector<std::string>& lines);
// A file's bytes (empty when it cannot be read), to show that a run left it as it was.
std::string file_bytes(const std::string& path);
// A file of incompressible bytes: stored, it is as large as it is, and saving it takes a moment.
void write_noise(const std::string& path, std::size_t size);

}  // namespace galhost_test
