#include "editor/app/wx/wx_ids.h"

namespace editor::wxui {

int ToolkitCommandId(int frameworkId) {
  if (frameworkId < 0x7FFF) return frameworkId;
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

}  // namespace editor::wxui
