// Where an installed program's files are, found from the program's own path: under a prefix the program is
// in bin/, its libraries in lib/titleforge/ and its data in share/titleforge/; in a build tree everything
// sits beside the program. Callers ask for the data folder instead of assuming either.
#pragma once

#include <filesystem>

namespace platform::core {

// share/titleforge/ of the prefix when `executable` is in its bin/ folder and that data folder exists,
// else the executable's own folder.
std::filesystem::path data_folder(const std::filesystem::path& executable);

}  // namespace platform::core
