/*
 * Maps command ids to toolkit ids and back, with a fixed offset for the editor's block and a
 * switch for the framework's commands, which the reverse direction searches by trying a list of
 * ids through the forward function.
 */
#include "editor/app/wx/wx_ids.h"

#include <initializer_list>

namespace editor::wxui {

int ToolkitCommandId(int frameworkId) {
  if (frameworkId < 0x7FFF) return frameworkId;
  // The block keeps its order: 32768 becomes 20000 and 32999 becomes 20231.
  if (frameworkId >= kEditorCommandBase && frameworkId <= kEditorCommandLast)
    return frameworkId - kEditorCommandBase + kToolkitCommandBase;
  switch (frameworkId) {
    case kFrameworkNew: return wxID_NEW;
    case kFrameworkOpen: return wxID_OPEN;
    case kFrameworkClose: return wxID_CLOSE;
    case kFrameworkSave: return wxID_SAVE;
    case kFrameworkSaveAs: return wxID_SAVEAS;
    case kFrameworkUndo: return kIdUndo;
    case kFrameworkRedo: return kIdRedo;
    case kFrameworkAbout: return wxID_ABOUT;
    case kFrameworkExit: return wxID_EXIT;
    case kFrameworkHelp: return wxID_HELP;
    case 59392: return kIdStandardBarToggle;
    case 59393: return kIdStatusBarToggle;
    default: return wxID_NONE;
  }
}

int FrameworkCommandId(int toolkitId) {
  if (toolkitId >= kToolkitCommandBase && toolkitId <= kToolkitCommandBase + (kEditorCommandLast - kEditorCommandBase))
    return toolkitId - kToolkitCommandBase + kEditorCommandBase;
  // An id needs both a case in the switch above and a place in this list; without the latter its
  // toolkit id would be returned unchanged.
  for (int id : {kFrameworkNew, kFrameworkOpen, kFrameworkClose, kFrameworkSave, kFrameworkSaveAs, kFrameworkUndo,
                 kFrameworkRedo, kFrameworkAbout, kFrameworkExit, kFrameworkHelp, 59392, 59393})
    if (ToolkitCommandId(id) == toolkitId) return id;
  return toolkitId;
}

}  // namespace editor::wxui
