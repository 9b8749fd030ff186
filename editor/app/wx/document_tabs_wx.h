// The main frame's row of document tabs (the toolkit's notebook of the multiple-document client): a tab's
// name shortens with an ellipsis where the tabs do not fit side by side, and only when even shortened tabs
// do not fit does the row scroll. The toolkit draws tabs scrolled out of sight with negative sizes and warns
// of each, and squeezes tabs that neither shorten nor scroll below their size.
#pragma once

#include <wx/window.h>

namespace editor::wxui {

// The height of the row of tabs.
int DocumentTabRowHeight();
// Watches the tabs of `client` (the parent frame's client window) from now on.
void FitDocumentTabs(wxWindow& client);
// The tab of a new child frame; its name shortens also after the frame's title changes.
void ShortenTabName(wxWindow& childFrame);

}  // namespace editor::wxui
