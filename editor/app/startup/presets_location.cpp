#include "editor/app/startup/presets_location.h"

#include <unistd.h>

#include <system_error>

#include "editor/app/startup/app_startup.h"
#include "platform/core/install_layout.h"
#include "platform/win/settings_root.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

std::string with_slash(const fs::path& p) {
  std::string s = p.string();
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

// The shipped files go into a new folder beside the user's that is renamed into place at the end, so that
// an interrupted first start leaves no half-filled folder that would never be filled again.
void seed_user_folder(const fs::path& shipped, const fs::path& user) {
  std::error_code ec;
  platform::win::ensure_settings_root();
  fs::create_directories(user.parent_path(), ec);
  const fs::path staging = user.parent_path() / (user.filename().string() + ".new-" + std::to_string(::getpid()));
  fs::remove_all(staging, ec);
  if (!fs::create_directory(staging, ec)) return;
  fs::permissions(staging, fs::perms::owner_all, ec);
  bool copied = true;
  if (fs::is_directory(shipped, ec)) {
    for (fs::directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      if (!fs::copy_file(it->path(), staging / it->path().filename(), ec)) {
        copied = false;
        break;
      }
    }
    if (ec) copied = false;
  }
  if (!copied) {
    fs::remove_all(staging, ec);
    return;
  }
  fs::rename(staging, user, ec);
  if (ec) fs::remove_all(staging, ec);  // another start made the folder first: theirs is kept
}

}  // namespace

fs::path UserPresetsFolder() { return platform::win::settings_root() / "Presets"; }

std::string SeedUserPresetsFolder(const fs::path& shipped, const fs::path& user) {
  const fs::path target = user.has_filename() ? user : user.parent_path();
  std::error_code ec;
  if (!fs::exists(target, ec)) seed_user_folder(shipped, target);
  return with_slash(target);
}

std::string StartupPresetsFolder(const std::string& executablePath, const fs::path& user) {
  // Even where the user could write into the shipped folder (a build's, or an installation's to its
  // superuser), it stays as shipped.
  const fs::path program(executablePath);
  const fs::path data = platform::core::data_folder(program);
  return SeedUserPresetsFolder(
      data == program.parent_path() ? fs::path(PresetsFolderOf(executablePath)) : data / "Presets", user);
}

}  // namespace editor
