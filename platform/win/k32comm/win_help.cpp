/*
 * Records the latest help request under a mutex, then looks for an HTML file beside the named help
 * file and hands it to the desktop's opener. The check for a viewer uses the same lookup, so both
 * agree on what can be shown.
 */
#include "platform/win/k32comm/win_help.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>

#include "platform/win/settings_root.h"

extern char** environ;

namespace {

std::mutex g_lock;
std::optional<WinHelpRequest> g_last;

// "dir\VIO.HLP>D" -> the HTML file beside it, when one exists.
std::string html_beside(const std::string& file) {
  std::string path = file.substr(0, file.find('>'));
  std::size_t dot = path.find_last_of('.');
  std::size_t slash = path.find_last_of("/\\");
  // A dot counts as an extension only after the last separator: "my.dir/VIO" stays whole, while
  // "dir/VIO.HLP" becomes "dir/VIO".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  for (const char* ext : {".html", ".htm"}) {
    std::filesystem::path p = platform::win::resolve_path_nocase(path + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

void open_viewer(const std::string& html) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) return;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(html.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
    int status = 0;
    // Waiting also reaps the child, so no zombie is left; the caller is held until xdg-open exits.
    waitpid(pid, &status, 0);  // xdg-open hands over to the viewer and returns
  }
}

}  // namespace

BOOL WinHelpA(HWND window, const char* file, UINT command, DWORD data) {
  if (file == nullptr) return kFalse;
  {
    // The lock ends with this block, so it is not held while the viewer is started.
    std::lock_guard<std::mutex> guard(g_lock);
    g_last = WinHelpRequest{window, file, command, data};
  }
  // A quit request is recorded but opens nothing.
  if (command == HELP_QUIT) return kTrue;
  std::string html = html_beside(file);
  if (!html.empty()) open_viewer(html);
  // The result is kTrue even when no HTML file was found.
  return kTrue;
}

bool help_has_viewer(const char* file) { return file != nullptr && !html_beside(file).empty(); }

std::optional<WinHelpRequest> last_help_request() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_last;
}

void clear_help_requests() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_last.reset();
}
