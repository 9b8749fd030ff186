// Where the preset folder and texture files live: in each user's own folder under the settings root, filled
// on the first start from the shipped presets. Those are shared and never changed by a user: a build's
// "Presets" folder beside the executable, an installed program's <prefix>/share/titleforge/Presets for
// <prefix>/bin/titleforge.
#pragma once

#include <filesystem>
#include <string>

namespace editor {

// The user's presets folder: the settings root followed by "Presets/".
std::filesystem::path UserPresetsFolder();

// `user`, ending in '/'; made on the first start as a whole copy of the files of `shipped` (or empty when
// nothing shipped). A user folder that exists is never touched.
std::string SeedUserPresetsFolder(const std::filesystem::path& shipped, const std::filesystem::path& user);

// Start-up's choice for the program at `executablePath`: `user`, filled from the shipped presets of a build
// or of an installation.
std::string StartupPresetsFolder(const std::string& executablePath, const std::filesystem::path& user);

}  // namespace editor
