// Help requests of the title editor (F1, Shift+F1, the Help menu): the help is an HTML file beside the
// executable (share/titleforge/ when installed), named as the executable with ".html" in place of the
// platform's help file. Without one the
// request is answered in the status bar.
#pragma once

#include <string>

namespace editor {

// The help file for the executable at `executablePath`, or "" when none is installed.
std::string HtmlHelpFile(const std::string& executablePath);
// The status-bar text when there is no help to open.
const char* NoHelpText();

}  // namespace editor
