// What the toolkit's tool bar does not tell through wx: a right click on it, with its screen point (the bar
// keeps right clicks to itself and reports them only as its own context-menu request, so this listens
// there), and where it shows a button.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

class wxToolBar;

namespace treasure {

void OnToolBarContextMenu(wxToolBar* bar, std::function<void(const wxPoint& screen)> handler);
// The button's place on the screen; empty while the bar is not shown or has no such button.
wxRect ToolScreenRect(wxToolBar* bar, int id);

}  // namespace treasure
