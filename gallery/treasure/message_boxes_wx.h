// The Treasure window's message boxes on wx: the library's boxes (the toolkit's own message dialog, so that
// every box is a window of this process) and the class library's report of a file that did not open.
#pragma once

#include <string>

#include "gallery/treasure/ui_services.h"

class wxWindow;

namespace treasure {

BoxAnswer ShowMessageBox(wxWindow* owner, const std::string& text, BoxKind kind, const std::string& caption);
// The toolkit's own words for a document that could not be opened, bracketed as the library's boxes are.
void ShowLoadFailure(UiServices& ui, const std::string& path);

}  // namespace treasure
