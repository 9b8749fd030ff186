#include "editor/app/help/help_request.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/core/install_layout.h"

namespace editor {

std::string HtmlHelpFile(const std::string& executablePath) {
  if (executablePath.empty()) return {};
  // Beside the executable in a build tree, in the data folder of an installed program.
  const std::filesystem::path exe(executablePath);
  const std::filesystem::path name = exe.filename().string() + ".html";
  for (const std::filesystem::path& file : {exe.parent_path() / name, platform::core::data_folder(exe) / name}) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return file.string();
  }
  return {};
}

const char* NoHelpText() { return "No help is installed for ZINNIA 3D."; }

}  // namespace editor
