// Command ids at the toolkit boundary. The title editor's own ids (32769..32866, control ids 1000..1400) are
// used as they are; the framework's ids above 0x7FFF (57600 new, 57601 open, ...) become the toolkit's stock
// ids, because menu ids must stay below 0x7FFF.
#pragma once

#include <wx/defs.h>

namespace editor::wxui {

// The toolkit id of a command id: ids below 0x7FFF unchanged; the editor's commands 32768..32999 moved to
// 20000..20231; the framework's commands to stock ids; anything else gives wxID_NONE.
int ToolkitCommandId(int frameworkId);
// And back: the command id a toolkit id stands for.
int FrameworkCommandId(int toolkitId);
constexpr int kEditorCommandBase = 32768;
constexpr int kEditorCommandLast = 32999;
constexpr int kToolkitCommandBase = 20000;

constexpr int kFrameworkNew = 57600;
constexpr int kFrameworkOpen = 57601;
constexpr int kFrameworkClose = 57602;
constexpr int kFrameworkSave = 57603;
constexpr int kFrameworkSaveAs = 57604;
constexpr int kFrameworkPrint = 57607;
constexpr int kFrameworkPrintPreview = 57609;
constexpr int kFrameworkCopy = 57634;
constexpr int kFrameworkCut = 57635;
constexpr int kFrameworkPaste = 57637;
constexpr int kFrameworkUndo = 57643;
constexpr int kFrameworkRedo = 57644;
constexpr int kFrameworkAbout = 57664;
constexpr int kFrameworkExit = 57665;
constexpr int kFrameworkContextHelp = 57669;
constexpr int kFrameworkHelp = 57670;

// The toolkit ids of undo and redo are our own: the document manager would take its stock ids for its
// command processor before the view sees them.
constexpr int kIdUndo = 30100;
constexpr int kIdRedo = 30101;
constexpr int kIdStatusBarToggle = 30102;
constexpr int kIdStandardBarToggle = 30103;

}  // namespace editor::wxui
