// titleforge: the title editor. The application object lives in the editor's application library.
#include <wx/app.h>

#include "editor/app/wx/title_forge_app_wx.h"

wxIMPLEMENT_APP(editor::wxui::TitleForgeApp);
