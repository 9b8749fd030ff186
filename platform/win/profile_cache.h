// The profile files a process reads and writes, kept parsed between calls while each file is the one read
// or written last (same file, size and times), so that a key read or written costs the key, not a new read
// of the whole file. Internal to platform/win.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/win/profile_text.h"

namespace platform::win::profile {

// Runs `read` on the file's text as it is now (empty when there is no file).
void read_profile(const std::filesystem::path& path, const std::function<void(const ProfileText&)>& read);
// For a caller holding the writers' lock: runs `edit` on the file's current text and, when it reports a
// change, replaces the file with the new text. False when that replacement failed.
bool edit_profile(const std::filesystem::path& path, const std::function<bool(ProfileText&)>& edit);

}  // namespace platform::win::profile
