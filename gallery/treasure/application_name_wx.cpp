/*
 * Asks the running wxApp for its name as UTF-8, empty before one exists.
 */
#include <wx/app.h>

#include "gallery/treasure/application_name.h"

namespace treasure {

std::string toolkit_application_name() {
  return wxTheApp != nullptr ? wxTheApp->GetAppName().ToStdString(wxConvUTF8) : std::string();
}

}  // namespace treasure
