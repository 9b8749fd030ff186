#include "shell/about/core/web_target.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <strings.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace about {

bool is_web_address(const std::string& s) {
  auto starts = [&](const char* p) { return s.size() > std::strlen(p) && strncasecmp(s.c_str(), p, std::strlen(p)) == 0; };
  if (!starts("http://") && !starts("https://")) return false;
  // Nothing an opener could read as an option or a second argument.
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') return false;
  return true;
}

std::optional<std::string> web_target(const std::string& program_dir, const std::string& local_page,
                                      const std::string& web_address,
                                      const std::function<bool(const std::string&)>& file_exists) {
  std::string local = program_dir;
  if (!local.empty() && local.back() != '/') local += '/';
  for (char c : local_page) local += c == '\\' ? '/' : c;
  if (!program_dir.empty() && file_exists(local)) return local;
  if (!is_web_address(web_address)) return std::nullopt;
  return web_address;
}

WebOpen open_web_page(const std::string& target) {
  std::vector<char> arg0{'x', 'd', 'g', '-', 'o', 'p', 'e', 'n', '\0'};
  std::vector<char> arg1(target.begin(), target.end());
  arg1.push_back('\0');
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc == ENOENT) return WebOpen::NoBrowser;
  if (rc != 0) return WebOpen::Failed;
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return WebOpen::Opened;
}

}  // namespace about
