// Library start and end (the platform's process attach and detach): the installer's leftover file is
// removed and its [Installer] section deleted; at the end the menu hook is taken off the host window.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/private_profile.h"
#include "platform/win/settings_root.h"
#include "shell/shellcfg/core/installer_cleanup.h"
#include "shell/shellcfg/core/program_list.h"
#include "shell/shellcfg/impl/shellcfg_state.h"

namespace shellcfg {
namespace {

constexpr const char* kSettingsFile = "kestrix32.ini";

bool has_installer_section() {
  std::vector<char> names(4096);
  while (true) {
    const DWORD n = platform::win::GetPrivateProfileStringA(nullptr, nullptr, "", names.data(),
                                                            static_cast<DWORD>(names.size()), kSettingsFile);
    if (n + 2 < names.size() || names.size() > (1u << 24)) break;
    names.resize(names.size() * 2);
  }
  for (const char* s = names.data(); *s != '\0'; s += std::strlen(s) + 1)
    if (compare_no_case(s, "Installer") == 0) return true;
  return false;
}

void delete_named_file(void*) {
  const std::string path = platform::win::profile_string("Installer", "Path", "", kSettingsFile);
  if (!path.empty()) delete_installer_file(platform::win::resolve_path_nocase(path).string());
}

__attribute__((constructor)) void library_start() {
  // A process running with another user's rights touches neither the file nor the user's settings.
  if (::geteuid() != ::getuid() || !has_installer_section()) return;
  // Processes that load the library at the same time must not both act on the section.
  with_settings_folder_lock(platform::win::settings_root().string(), &delete_named_file, nullptr);
  platform::win::WritePrivateProfileStringA("Installer", nullptr, nullptr, kSettingsFile);
}

__attribute__((destructor)) void library_end() { release_sibling_menu(); }

}  // namespace
}  // namespace shellcfg
