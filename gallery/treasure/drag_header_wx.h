// What a drop target of the Treasure window knows of a drag of gallery data while it runs: its header (the
// program, types and rights of what is dragged) and the answer that shows no drop feedback. The toolkit
// hands drag data over only at the drop; this process's own drags show their header from where they began,
// another process's is read from the drag's selection when the drag enters (X11 only).
#pragma once

#include <wx/dnd.h>
#include <wx/window.h>

class CKFolder;

namespace treasure {

// Reads the header of the drag now over `target` (call from OnEnter) into `header`; false when the drag
// carries no gallery data or its header cannot be read.
bool ReadDragHeader(wxDropTarget& target, CKFolder& header);
// Whether the drag over `target` offers the gallery formats (call from the target's handlers).
bool DragOffersGalleryData(wxDropTarget& target);
// The answer to a drag over `target` (the drop target of `window`) that the window refuses: the toolkit
// then shows the drag as refused (a plain "none" is shown as a move by it). The drop handlers refuse such
// drops again.
wxDragResult NoDrop(wxDropTarget& target, wxWindow& window);
// The answer `wanted` (a copy or a move) as the drag over `target` allows it: a key held narrows a drag to
// one action, and the toolkit refuses any other (without telling the target the drag left). So a copy is
// shown as a move, or a move as a copy, when only that is allowed; none when neither is.
wxDragResult AllowedAnswer(wxDropTarget& target, wxDragResult wanted);

}  // namespace treasure
