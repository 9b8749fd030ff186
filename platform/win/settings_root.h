// The "Windows directory" of this port: the folder that holds the shared settings files ("kestrix32.ini",
// the key store, "kestrix.dat\..."). $KX_SETTINGS_ROOT when set (tests), else $XDG_CONFIG_HOME/kestrix/,
// else $HOME/.config/kestrix/. Path names written the platform's way ("a\b.ini") are resolved here too.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/win/win_types.h"

namespace platform::win {

// The settings root, always ending with '/'. Read from the environment on every call.
std::filesystem::path settings_root();
// Creates the settings root (mode 0700) when it is missing; false when that fails.
bool ensure_settings_root();
// GetWindowsDirectoryA: copies the root (with its trailing '/') and gives its length; when the buffer is too
// small, gives the size needed (with the terminator) and copies nothing.
UINT GetWindowsDirectoryA(char* buffer, UINT size);

// A file name as the system's code writes it: '\' separators become '/'; a relative name lives under the
// settings root ("kestrix.dat\library.gal" too); each component that does not exist as written is matched without regard to case
// against the entries of its folder (the platform's file names are case-insensitive).
std::filesystem::path resolve_settings_path(std::string_view name);
// The same case-insensitive matching for a path that is already absolute or relative to the current folder.
std::filesystem::path resolve_path_nocase(std::string_view path);

}  // namespace platform::win
