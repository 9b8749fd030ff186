// A right click on a tool bar, with its screen point. The toolkit's tool bar keeps right clicks to itself
// (it reports them only as its own context-menu request), so this listens there.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

class wxToolBar;

namespace treasure {

void OnToolBarContextMenu(wxToolBar* bar, std::function<void(const wxPoint& screen)> handler);

}  // namespace treasure
