// Where the preset folder and texture files live. A build's own "Presets" folder beside the executable is
// used while the program may write there. An installed program's presets are its data,
// <prefix>/share/titleforge/Presets for <prefix>/bin/titleforge, shared by every user and never changed by
// one: each user gets a folder of their own under the settings root, filled from it on the first start.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace editor {

// True when new files can be made in the folder (it exists and this process may write into it).
bool FolderWritable(const std::filesystem::path& folder);

// The user's presets folder: the settings root followed by "Presets/".
std::filesystem::path UserPresetsFolder();

// The presets folder to use, ending in '/': `shipped` (the folder beside the executable) when `writable`
// says so, else `user`, which is made on the first start as a whole copy of the shipped files (or empty
// when nothing shipped). A user folder that exists is never touched.
std::string ChoosePresetsFolder(const std::filesystem::path& shipped, const std::filesystem::path& user,
                                const std::function<bool(const std::filesystem::path&)>& writable = FolderWritable);

// Start-up's choice for the program at `executablePath`: a build's "Presets" folder beside it (as
// ChoosePresetsFolder), or for an installed program `user`, filled from the Presets of its data folder.
std::string StartupPresetsFolder(const std::string& executablePath, const std::filesystem::path& user);

}  // namespace editor
