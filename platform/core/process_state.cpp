#include "platform/core/process_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/core/fd_io.h"
#include "platform/core/regular_file.h"

namespace platform::core {
namespace {

// /proc/locks on a busy machine is a few hundred kilobytes at most; a longer list is read this far only.
constexpr std::size_t kLocksReadLimit = 4 << 20;

template <typename T>
bool parse_number(std::string_view text, T& value, int base = 10) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < line.size();) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

// "MAJOR:MINOR:INODE" (the first two in hexadecimal) names the file `st` describes.
bool names_file(std::string_view field, const struct stat& st) {
  const std::size_t a = field.find(':'), b = field.find(':', a == std::string_view::npos ? a : a + 1);
  if (a == std::string_view::npos || b == std::string_view::npos) return false;
  unsigned major_no = 0, minor_no = 0;
  unsigned long long inode = 0;
  return parse_number(field.substr(0, a), major_no, 16) && parse_number(field.substr(a + 1, b - a - 1), minor_no, 16) &&
         parse_number(field.substr(b + 1), inode) && major_no == major(st.st_dev) && minor_no == minor(st.st_dev) &&
         inode == static_cast<unsigned long long>(st.st_ino);
}

}  // namespace

bool process_stopped(pid_t pid) {
  if (pid <= 0) return false;
  UniqueFd fd = open_regular_file("/proc/" + std::to_string(pid) + "/stat");
  if (!fd) return false;
  // The state comes within the first hundred bytes or so: one bounded read is enough.
  char buf[512];
  const ssize_t got = read_full(fd.get(), buf, sizeof buf);
  if (got <= 0) return false;
  // "pid (name) state ...": the name may hold spaces and parentheses, the fields after it never do.
  const std::string_view line(buf, static_cast<std::size_t>(got));
  const std::size_t end = line.rfind(')');
  if (end == std::string_view::npos || end + 2 >= line.size() || line[end + 1] != ' ') return false;
  return line[end + 2] == 'T' || line[end + 2] == 't';
}

std::vector<pid_t> flock_holders(int fd) {
  std::vector<pid_t> holders;
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return holders;
  UniqueFd locks(::open("/proc/locks", O_RDONLY | O_CLOEXEC));
  if (!locks) return holders;
  // Its size reads as 0: read in pieces until the end.
  std::string text;
  constexpr std::size_t kPiece = 64 * 1024;
  while (text.size() < kLocksReadLimit) {
    const std::size_t at = text.size();
    text.resize(at + kPiece);
    const ssize_t got = read_full(locks.get(), text.data() + at, kPiece);
    if (got < 0) return holders;
    text.resize(at + static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < kPiece) break;
  }
  // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234 0 EOF"; a waiter's line has "->" after the number.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t eol = std::min(text.find('\n', at), text.size());
    const std::vector<std::string_view> f = fields_of(std::string_view(text).substr(at, eol - at));
    at = eol + 1;
    pid_t pid = 0;
    if (f.size() >= 6 && f[1] == "FLOCK" && parse_number(f[4], pid) && pid > 0 && names_file(f[5], st) &&
        std::find(holders.begin(), holders.end(), pid) == holders.end())
      holders.push_back(pid);
  }
  return holders;
}

pid_t first_stopped(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids)
    if (process_stopped(pid)) return pid;
  return 0;
}

}  // namespace platform::core
