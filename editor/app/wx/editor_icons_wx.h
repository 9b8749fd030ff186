// The pictures of the title editor's buttons, menu items, Location pictures and view cursors. Stock
// commands take the desktop theme's icons through wxArtProvider; the editor's own commands are SVG
// drawings of this project, loaded as bitmap bundles so that they stay sharp at any scale.
//
//   tb->AddTool(id, label, CommandIcon(kCmdBold), hint);   // any command id of the editor
//   SetCursor(ModeCursor(bars.mouseMode));                 // kModeMoveObject ... kModeTextureSize
#pragma once

#include <wx/bmpbndl.h>
#include <wx/cursor.h>

namespace editor::wxui {

// The picture of a command (framework ids such as kFrameworkNew, editor ids such as kCmdBold, the Location
// pictures kPictureLocationTitlePosition and kPictureLocationTitleOrientation, the mode buttons such as
// kIdPositionLight); an empty bundle when the command has no picture.
wxBitmapBundle CommandIcon(int commandId, int size = 16);
// The cursor of a mouse mode; any other mode has the rotate cursor.
const wxCursor& ModeCursor(int mouseMode);
// The SVG text of an editor picture, or nullptr (for tests of the drawings).
const char* CommandIconSvg(int commandId);

}  // namespace editor::wxui
