// The frame's side of the FrameBars record: the mode commands, the mouse-mode swap when the attribute page
// changes, the page of each PresetShelf folder and of the "Adjust:" item. Both the wx main frame and the
// tests drive these on a plain FrameBarsState.
#pragma once

#include "editor/view/frame_controls.h"

namespace editor {

// The mouse mode a command chooses (kModeMoveObject, kModeRotateObject, and the page buttons kIdPositionLight,
// kIdPositionTexture, kIdRotateTexture, kIdResizeTexture), else 0.
int ModeOfCommand(int command);
// An object mode drops the kept mode; a light or texture mode keeps the object mode it replaces.
void SetMouseMode(FrameBarsState& bars, int mode);
// Before page `page` becomes current: a light mode lives only on kPageLight and a texture mode only on
// kPageTexture, each coming back with its page.
void SwapModesForPage(FrameBarsState& bars, int page);
// The page of PresetShelf folder 0..6 (Gallery, Animation, Style, Light & Color, Texture, Camera,
// Background), else 0; the text that the info page shows for it (kIdsPresetAttributesInfo,
// kIdsApplyPresetInfo), else 0.
int PageOfFolder(int folderIndex, const FrameBarsState& bars);
int InfoTextOfFolder(int folderIndex);
// "Adjust:" combo kIdAdjustCombo chose item `selection`: the light-and-colour page to show, or 0 when nothing changed.
int OnAdjustedItem(FrameBarsState& bars, int selection);

}  // namespace editor
