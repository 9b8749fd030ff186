/*
 * Works out where the user's settings live and turns file names into paths there.
 * configured_root() only reads the environment or the password database; settings_root() adds the
 * ownership check and gives an empty path on refusal, which the callers here must test before
 * joining anything to it. Both resolve functions convert the separators and then let
 * match_components() settle each component's case against the disk.
 */
#include "platform/win/settings_root.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/win/private_folder.h"

namespace platform::win {
namespace {

// The trailing '/' matters beyond looks: parent_path() of "/home/u/.config/kestrix/" is the folder
// itself, which the checks below rely on.
std::filesystem::path with_slash(std::filesystem::path p) {
  std::string s = p.string();
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

// Folds ASCII letters only, whatever the locale; bytes of multi-byte characters must match
// exactly.
bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Walks the components below `base`, replacing each missing one by an existing entry of another case.
std::filesystem::path match_components(std::filesystem::path base, std::string_view rest) {
  std::error_code ec;
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    std::size_t end = rest.find('/', pos);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view part = rest.substr(pos, end - pos);
    pos = end + 1;
    // Doubled slashes and "." add nothing to the path.
    if (part.empty() || part == ".") {
      if (end == rest.size()) break;
      continue;
    }
    std::filesystem::path next = base / std::string(part);
    // symlink_status does not follow links, so a dangling link counts as present and keeps its
    // name. An exact match also wins before any folder is listed.
    if (part != ".." && !std::filesystem::exists(std::filesystem::symlink_status(next, ec))) {
      // An empty base means the current folder, which has to be listed as ".". If several entries
      // differ only in case, the first one listed is taken.
      std::filesystem::directory_iterator it(base.empty() ? std::filesystem::path(".") : base, ec), done;
      for (; !ec && it != done; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (iequal(entry, part)) {
          next = base / entry;
          break;
        }
      }
      // A folder that cannot be listed is no failure: the component stays as written, so the path
      // of a file yet to be created still comes out.
      ec.clear();
    }
    base = next;
    if (end == rest.size()) break;
  }
  return base;
}

std::string forward_slashes(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The folder the environment names, or the user's own home from the password database: never a folder
// shared with other users.
std::filesystem::path configured_root() {
  const char* root = std::getenv("KX_SETTINGS_ROOT");
  // This variable may hold a relative path; the ones below count only when absolute.
  if (root != nullptr && *root != '\0') return with_slash(root);
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return with_slash(std::filesystem::path(xdg) / "kestrix");
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return with_slash(std::filesystem::path(home) / ".config" / "kestrix");
  // entry's strings point into `buffer`, so the path is built before the function returns.
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return with_slash(std::filesystem::path(found->pw_dir) / ".config" / "kestrix");
  return {};
}

}  // namespace

std::string settings_root_problem() {
  std::filesystem::path root = configured_root();
  if (root.empty()) return "no settings folder: the user has no home folder";
  return private_folder_problem(root.parent_path(), "the settings folder");
}

std::filesystem::path settings_root() {
  std::string problem = settings_root_problem();
  if (!problem.empty()) {
    report_refused_folder(problem);
    return {};
  }
  return configured_root();
}

bool ensure_settings_root() {
  std::error_code ec;
  std::filesystem::path root = settings_root();
  if (root.empty()) return false;
  // Two steps up, because of the trailing slash: "/home/u/.config/kestrix/" gives
  // "/home/u/.config". Only the last folder is left to make_private_folder, whose answer decides
  // the result.
  std::filesystem::create_directories(root.parent_path().parent_path(), ec);
  std::string problem = make_private_folder(root.parent_path(), "the settings folder");
  report_refused_folder(problem);
  return problem.empty();
}

UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  std::string root = settings_root().string();
  // For "/s/" a size of 4 suffices and gives 3, while a size of 3 gives 4. A refused root has
  // length 0, so a usable buffer receives just the terminator.
  if (buffer == nullptr || root.size() + 1 > size) return static_cast<UINT>(root.size() + 1);
  std::memcpy(buffer, root.c_str(), root.size() + 1);
  return static_cast<UINT>(root.size());
}

std::filesystem::path resolve_settings_path(std::string_view name) {
  std::string s = forward_slashes(name);
  if (!s.empty() && s.front() == '/') return match_components("/", std::string_view(s).substr(1));
  std::filesystem::path root = settings_root();
  // A refused root must stop here: with an empty base, match_components would search the current
  // folder instead.
  return root.empty() ? root : match_components(root, s);
}

std::filesystem::path resolve_path_nocase(std::string_view path) {
  std::string s = forward_slashes(path);
  if (!s.empty() && s.front() == '/') return match_components("/", std::string_view(s).substr(1));
  return match_components({}, s);
}

}  // namespace platform::win
