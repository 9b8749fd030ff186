// The "Windows directory" of this port: the folder that holds the user's settings files ("kestrix32.ini",
// the key store, "kestrix.dat\..."). $KX_SETTINGS_ROOT when set (tests), else $XDG_CONFIG_HOME/kestrix/,
// else ~/.config/kestrix/ of $HOME or of the password database. A folder that is not the user's own is
// refused. Path names written the platform's way ("a\b.ini") are resolved here too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"

namespace platform::win {

// The settings root, always ending with '/'. Read from the environment on every call. Empty (and the
// refusal said on standard error) when the folder is not this user's or others can write into it.
std::filesystem::path settings_root();
// Why the settings root is refused, or empty when it is usable (also when it does not exist yet).
std::string settings_root_problem();
// Creates the settings root (mode 0700) when it is missing; false when that fails or it is refused.
bool ensure_settings_root();
// GetWindowsDirectoryA: copies the root (with its trailing '/') and gives its length; when the buffer is too
// small, gives the size needed (with the terminator) and copies nothing.
UINT GetWindowsDirectoryA(char* buffer, UINT size);

// A file name as the system's code writes it: '\' separators become '/'; a relative name lives under the
// settings root ("kestrix.dat\library.gal" too), and is empty when the root is refused; each component that
// does not exist as written is matched without regard to case against the entries of its folder (the
// platform's file names are case-insensitive).
std::filesystem::path resolve_settings_path(std::string_view name);
// The same case-insensitive matching for a path that is already absolute or relative to the current folder.
std::filesystem::path resolve_path_nocase(std::string_view path);

}  // namespace platform::win
