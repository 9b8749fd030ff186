// The start-up switches of the title editor: "-" or "/" followed by a switch name, compared with case
// ("p", "pt", "dde", "Embedding", "Automation", "Unregister"). A "/" argument that is no switch name is an
// absolute path, as a title's file name may be on this platform.
#pragma once

#include <wx/string.h>

namespace editor::wxui {

bool IsCommandLineSwitch(const wxString& argument);

}  // namespace editor::wxui
