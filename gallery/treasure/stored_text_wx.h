// An edit whose text the gallery stores as it is typed (the editor view's annotation edits, which are
// committed on every scroll, size and folder change): a character the gallery cannot store is taken out
// again as soon as it is typed or pasted, and a box names it.
#pragma once

#include "gallery/treasure/ui_services.h"

class wxTextCtrl;

namespace treasure {

void RefuseUnstorableCharacters(wxTextCtrl& edit, UiServices& ui);

}  // namespace treasure
