// titleforge: the title editor. The application object lives in the editor's application library. The
// command line is its own: the program keeps its words as they are and gives the toolkit none of them
// (the toolkit would drop a file name that is no text of the locale, and has no switch of the program's).
#include <wx/app.h>

#include "editor/app/wx/title_forge_app_wx.h"

wxIMPLEMENT_APP_NO_MAIN(editor::wxui::TitleForgeApp);

int main(int argc, char** argv) {
  editor::wxui::TitleForgeApp::KeepCommandLine(argc, argv);
  int toolkit_argc = 1;
  char* toolkit_argv[] = {argv[0], nullptr};
  return wxEntry(toolkit_argc, toolkit_argv);
}
