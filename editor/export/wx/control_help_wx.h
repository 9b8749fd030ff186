// F1 in a dialog: the focused control's popup help (context_help.h). Bound by the export dialogs.
#pragma once

#include <wx/window.h>

namespace editor::exporting {

// The id whose topic F1 opens for a window: its own, or none (0) for the toolkit's standard buttons.
int HelpIdOf(const wxWindow* w);
void BindControlHelp(wxWindow* dialog);

}  // namespace editor::exporting
