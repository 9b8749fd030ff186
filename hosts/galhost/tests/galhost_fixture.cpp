/*
 * Starts galhost as a child process with its input and output on pipes, in a temporary directory
 * tree of its own, and cuts what it prints into lines. run_galhost closes the input at once and
 * reads until the output ends, while a ServingHost keeps the child running and exchanges commands
 * and answers with it. An Environment has to outlive the hosts started in it, since its destructor
 * removes their directories.
 */
#include "hosts/galhost/tests/galhost_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace galhost_test {
namespace {

// Returns the child's pid; the caller closes `in` and `out` and reaps the child. Words in `under`
// go before the program, so {"x", "-a"} runs x -a, then galhost and its arguments.
pid_t spawn(const Environment& env, const std::vector<std::string>& args, int* in, int* out,
            const std::vector<std::string>& under = {}) {
  int to_child[2], from_child[2];
  // Close-on-exec keeps these ends out of other children too: a stray copy of a write end would
  // hold back the end of input. The dup2 copies below lose the flag and survive the exec.
  if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDERR_FILENO);
  std::vector<std::string> argv_s = under;
  argv_s.push_back(KX_GALHOST);
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of argv_s, which must not change until the spawn; the same
  // goes for env_s and envp.
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s;
  // Inherited values of the two variables are dropped, as a name present twice could give the
  // child the old one. The names must match those in variables().
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "KX_SETTINGS_ROOT=", 17) != 0 && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
      env_s.emplace_back(*e);
  for (const auto& v : env.variables()) env_s.push_back(v);
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int rc = under.empty() ? posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data())
                         : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ::close(from_child[1]);
  if (rc != 0) throw std::runtime_error("cannot start galhost");
  *in = to_child[1];
  *out = from_child[0];
  return pid;
}

}  // namespace

Environment::Environment() {
  char tmpl[] = "/tmp/galhost-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp");
  runtime = std::filesystem::path(tmpl) / "run";
  settings = std::filesystem::path(tmpl) / "settings";
  std::filesystem::create_directories(runtime);
  std::filesystem::create_directories(settings);
  // A runtime directory has to be accessible to its owner alone.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
}

Environment::~Environment() {
  std::error_code ec;
  std::filesystem::remove_all(runtime.parent_path(), ec);
}

std::vector<std::string> Environment::variables() const {
  return {"KX_SETTINGS_ROOT=" + settings.string(), "XDG_RUNTIME_DIR=" + runtime.string()};
}

ServingHost::ServingHost(const Environment& env) {
  pid_ = spawn(env, {"--serve"}, &in_, &out_);
  if (await("ready").empty()) throw std::runtime_error("galhost did not start");
}

ServingHost::~ServingHost() {
  if (in_ >= 0) ::close(in_);  // end of input ends the host
  int status = 0;
  // Waits about 2 s (100 times 20 ms) before killing. A reaped child sets pid_ to -1, so its
  // number, perhaps reused, is not signalled.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    ::usleep(20000);
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  if (out_ >= 0) ::close(out_);
}

void ServingHost::send(const std::string& line) {
  std::string text = line + "\n";
  if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("galhost input closed");
}

// One read can bring several lines or part of one; what follows the first newline stays in buffer_
// for the next call. False at the deadline, the end of output or a read error.
bool ServingHost::read_line(std::string& line, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (auto eol = buffer_.find('\n'); eol != std::string::npos) {
      line = buffer_.substr(0, eol);
      buffer_.erase(0, eol + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    buffer_.append(buf, static_cast<std::size_t>(n));
  }
}

// Lines passed over on the way go to `skipped`; an empty result means that no line matched in
// time.
std::string ServingHost::await(const std::string& prefix, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::string line;
  while (read_line(line, deadline)) {
    if (line.rfind(prefix, 0) == 0) return line;
    skipped.push_back(line);
  }
  return {};
}

// The echoed marker shows where the answer ends, and its growing number tells it from the marker
// of an earlier command that timed out.
std::vector<std::string> ServingHost::ask(const std::string& command) {
  const std::string marker = "end-of-answer-" + std::to_string(++marker_);
  send(command);
  send("echo " + marker);
  std::vector<std::string> lines;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string line;
  while (read_line(line, deadline)) {
    if (line == marker) return lines;
    lines.push_back(line);
  }
  lines.push_back("(no answer)");
  return lines;
}

RunResult run_galhost(const Environment& env, const std::vector<std::string>& args, std::chrono::milliseconds limit,
                      const std::vector<std::string>& under) {
  int in = -1, out = -1;
  RunResult result;
  pid_t pid = spawn(env, args, &in, &out, under);
  ::close(in);
  std::string all;
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out, POLLIN, 0};
    // Out of time, the child is killed and its status becomes -1; the lines read so far are kept.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    char buf[4096];
    ssize_t n = ::read(out, buf, sizeof buf);
    if (n <= 0) break;
    all.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t eol = all.find('\n', start);
    // A last line without a newline still counts: "a\nb" gives a and b.
    if (eol == std::string::npos) eol = all.size();
    result.lines.push_back(all.substr(start, eol - start));
    start = eol + 1;
  }
  return result;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_noise(const std::string& path, std::size_t size) {
  std::string bytes(size, '\0');
  // A xorshift generator with a fixed nonzero start: the same bytes in every run, yet hard to
  // compress.
  std::uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace galhost_test
