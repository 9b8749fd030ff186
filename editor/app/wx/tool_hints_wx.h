// Tool tips and status-bar hints of the bars' buttons and controls: each command's string holds the
// status-bar hint, a line break and the tool tip. BindHints shows a hovered tool's hint in the message
// pane of `status` (the main frame, which outlives its bars) and puts the idle text back when the pointer
// leaves.
#pragma once

#include <wx/aui/auibar.h>

#include <string>

#include "engine/support/progress_reporter.h"

namespace editor::wxui {

struct CommandHint {
  std::string status;  // the half before the line break
  std::string tip;     // the half after it; the whole text when there is no break
};

CommandHint HintOf(int commandId);
void BindHints(wxAuiToolBar* bar, engine::ProgressStatusBar& status);

}  // namespace editor::wxui
