/*
 * Maps /usr/bin/app to /usr/share/titleforge if that is a directory, else to /usr/bin.
 */
#include "platform/core/install_layout.h"

#include <system_error>

namespace platform::core {

std::filesystem::path data_folder(const std::filesystem::path& executable) {
  const std::filesystem::path folder = executable.parent_path();
  if (folder.filename() == "bin") {
    const std::filesystem::path data = folder.parent_path() / "share" / "titleforge";
    std::error_code ec;
    // A failed check sets ec instead of throwing and counts as no directory.
    if (std::filesystem::is_directory(data, ec)) return data;
  }
  return folder;
}

}  // namespace platform::core
