// The installer's leftover: [Installer] Path of "kestrix32.ini" names a file that the next load of the
// library deletes. The settings file is user-writable, so the deletion is confined: only a regular file
// (not a link) that the user owns, inside the folder the path names, and never in a process whose
// effective user differs from its real one.
#pragma once

#include <string>

namespace shellcfg {

enum class InstallerCleanup { Deleted, NothingNamed, Refused, Missing };

InstallerCleanup delete_installer_file(const std::string& path);

// Runs `work` while holding the exclusive lock of the settings folder that the profile functions take
// for their writes (flock on the folder), so two processes never clean up at once.
void with_settings_folder_lock(const std::string& folder, void (*work)(void*), void* context);

}  // namespace shellcfg
