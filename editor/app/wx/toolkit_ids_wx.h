// Command ids at the toolkit boundary. The title editor's own ids (commands 32769..32866, control ids
// 1000..1400) are used as they are; the framework's ids above 0x7FFF (kFrameworkNew, kFrameworkOpen, ... of
// editor/document/framework_commands.h) become the toolkit's stock ids, because menu ids must stay below 0x7FFF.
#pragma once

#include <wx/defs.h>

#include "editor/document/framework_commands.h"

namespace editor::wxui {

// The toolkit id of a command id: ids below 0x7FFF unchanged; the editor's commands 32768..32999 moved to
// 20000..20231; the framework's commands to stock ids; anything else gives wxID_NONE.
int ToolkitCommandId(int frameworkId);
// And back: the command id a toolkit id stands for.
int FrameworkCommandId(int toolkitId);
constexpr int kEditorCommandBase = 32768;
constexpr int kEditorCommandLast = 32999;
constexpr int kToolkitCommandBase = 20000;

// The toolkit ids of undo and redo are our own: the document manager would take its stock ids for its
// command processor before the view sees them.
constexpr int kIdUndo = 30100;
constexpr int kIdRedo = 30101;
constexpr int kIdStatusBarToggle = 30102;
constexpr int kIdStandardBarToggle = 30103;

}  // namespace editor::wxui
