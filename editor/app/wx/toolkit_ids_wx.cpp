/*
 * Translates command ids between the framework's numbering and the toolkit's, shifting the
 * editor's block by a constant and looking up the other large ids in one table that both
 * directions scan, so a pair added there serves both.
 */
#include "editor/app/wx/toolkit_ids_wx.h"

namespace editor::wxui {
namespace {

struct IdPair {
  int framework;
  int toolkit;
};
constexpr IdPair kFrameworkIds[] = {
    {kFrameworkNew, wxID_NEW},
    {kFrameworkOpen, wxID_OPEN},
    {kFrameworkClose, wxID_CLOSE},
    {kFrameworkSave, wxID_SAVE},
    {kFrameworkSaveAs, wxID_SAVEAS},
    {kFrameworkPrint, wxID_PRINT},
    {kFrameworkPrintPreview, wxID_PREVIEW},
    {kFrameworkCopy, wxID_COPY},
    {kFrameworkCut, wxID_CUT},
    {kFrameworkPaste, wxID_PASTE},
    {kFrameworkUndo, kIdUndo},
    {kFrameworkRedo, kIdRedo},
    {kFrameworkAbout, wxID_ABOUT},
    {kFrameworkExit, wxID_EXIT},
    {kFrameworkContextHelp, wxID_CONTEXT_HELP},
    {kFrameworkHelp, wxID_HELP},
    {59392, kIdStandardBarToggle},
    {59393, kIdStatusBarToggle},
};

}  // namespace

// For example, 32818 becomes 32818 - 32768 + 20000 = 20050, while 57643 lies outside that block
// and is found in the table as 30100.
int ToolkitCommandId(int frameworkId) {
  if (frameworkId < 0x7FFF) return frameworkId;
  if (frameworkId >= kEditorCommandBase && frameworkId <= kEditorCommandLast)
    return frameworkId - kEditorCommandBase + kToolkitCommandBase;
  for (const IdPair& p : kFrameworkIds)
    if (p.framework == frameworkId) return p.toolkit;
  return wxID_NONE;
}

// Any id in 20000..20231 is taken for a shifted editor command (20050 gives 32818), so a small id
// that passed through unshifted must stay out of that range to come back as itself.
int FrameworkCommandId(int toolkitId) {
  if (toolkitId >= kToolkitCommandBase && toolkitId <= kToolkitCommandBase + (kEditorCommandLast - kEditorCommandBase))
    return toolkitId - kToolkitCommandBase + kEditorCommandBase;
  for (const IdPair& p : kFrameworkIds)
    if (p.toolkit == toolkitId) return p.framework;
  return toolkitId;
}

}  // namespace editor::wxui
