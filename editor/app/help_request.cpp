/*
 * Finds the help page by appending ".html" to the whole executable path, accepting regular files
 * but not folders.
 */
#include "editor/app/help_request.h"

#include <sys/stat.h>

namespace editor {

std::string HtmlHelpFile(const std::string& executablePath) {
  if (executablePath.empty()) return {};
  const std::string file = executablePath + ".html";
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? file : std::string();
}

const char* NoHelpText() { return "No help is installed for ZINNIA 3D."; }

}  // namespace editor
