// The frame's side of the FrameBars record: the mode commands, the mouse-mode swap when the attribute page
// changes, the page of each PresetShelf folder and of the "Adjust:" item. Both the wx main frame and the
// tests drive these on a plain FrameBarsState.
#pragma once

#include "editor/app/frame_controls.h"

namespace editor {

// The mouse mode a command chooses (32777, 32779, 1115, 1110, 1111, 1112), else 0.
int ModeOfCommand(int command);
// An object mode drops the kept mode; a light or texture mode keeps the object mode it replaces.
void SetMouseMode(FrameBarsState& bars, int mode);
// Before page `page` becomes current: a light mode lives only on page 134 and a texture mode only on 137,
// each coming back with its page.
void SwapModesForPage(FrameBarsState& bars, int page);
// The page of PresetShelf folder 0..6 (Gallery, Animation, Style, Light & Color, Texture, Camera,
// Background), else 0; the text that page 131 shows for it (9137, 9138), else 0.
int PageOfFolder(int folderIndex, const FrameBarsState& bars);
int InfoTextOfFolder(int folderIndex);
// "Adjust:" combo 1121 chose item `selection`: the light-and-colour page to show, or 0 when nothing changed.
int OnAdjustedItem(FrameBarsState& bars, int selection);

}  // namespace editor
