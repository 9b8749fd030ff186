// The profile files a process reads and writes, kept parsed between calls while each file is the one read
// or written last (same file, size and times), so that a key read or written costs the key, not a new read
// of the whole file. Internal to platform/win.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/win/profile_text.h"

namespace platform::win::profile {

// Runs `read` on the file's text as it is now (empty when there is no file), or as a batch left it.
void read_profile(const std::filesystem::path& path, const std::function<void(const ProfileText&)>& read);
// Takes the writers' lock of `folder`, names the file under it (`resolve`), runs `edit` on the file's
// current text and, when it reports a change, replaces the file with the new text. Within a batch the lock
// is kept and the text stays in memory until the batch ends. False when the lock cannot be taken or the
// replacement failed.
bool edit_profile(const std::filesystem::path& folder, const std::function<std::filesystem::path()>& resolve,
                  const std::function<bool(ProfileText&)>& edit);
// A batch of edits (nested batches join the outermost): see ProfileWriteBatch. end_batch() answers whether
// every file it changed was replaced.
void begin_batch();
bool end_batch();

}  // namespace platform::win::profile
