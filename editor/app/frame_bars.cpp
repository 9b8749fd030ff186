/*
 * Holds the rules that tie mouse modes, attribute pages and the adjusted item together, working on
 * the caller's FrameBarsState alone. mouseMode is the active mode and otherMode the one waiting to
 * return; SetMouseMode fills the pair and SwapModesForPage exchanges it. The page itself is not
 * switched here: the functions return page numbers, and currentPage is only read.
 */
#include "editor/app/frame_bars.h"

namespace editor {
namespace {

bool object_mode(int m) { return m == kModeMoveObject || m == kModeRotateObject; }
bool texture_mode(int m) { return m >= kModeTexturePosition && m <= kModeTextureSize; }

}  // namespace

int ModeOfCommand(int command) {
  switch (command) {
    case kModeMoveObject:
    case kModeRotateObject: return command;
    case kIdPositionLight: return kModeLight;
    case kIdPositionTexture: return kModeTexturePosition;
    case kIdRotateTexture: return kModeTextureRotation;
    case kIdResizeTexture: return kModeTextureSize;
    default: return 0;
  }
}

void SetMouseMode(FrameBarsState& bars, int mode) {
  if (object_mode(mode)) {
    bars.mouseMode = mode;
    bars.otherMode = 0;
    return;
  }
  // Just an object mode is worth keeping, so choosing a second light or texture mode does not
  // overwrite it.
  if (object_mode(bars.mouseMode)) bars.otherMode = bars.mouseMode;
  bars.mouseMode = mode;
}

void SwapModesForPage(FrameBarsState& bars, int page) {
  const int other = bars.otherMode;
  // With page 134 current, mouseMode light and otherMode rotate, moving to 133 makes rotate active
  // and keeps light; choosing 134 again swaps them back.
  const bool swap = (other == kModeLight && page == 134) || (texture_mode(other) && page == 137) ||
                    (object_mode(other) && (bars.currentPage == 134 || bars.currentPage == 137));
  if (!swap) return;
  bars.otherMode = bars.mouseMode;
  bars.mouseMode = other;
}

int PageOfFolder(int folderIndex, const FrameBarsState& bars) {
  switch (folderIndex) {
    case 0:
    case 1: return 131;
    case 2: return 132;
    case 3: return bars.lightPage;
    case 4: return 137;
    case 5: return 135;
    case 6: return 136;
    default: return 0;
  }
}

int InfoTextOfFolder(int folderIndex) { return folderIndex == 0 ? 9137 : folderIndex == 1 ? 9138 : 0; }

int OnAdjustedItem(FrameBarsState& bars, int selection) {
  // A negative selection means no item, and choosing the same item again returns 0 with the state
  // untouched.
  if (selection < 0 || selection == bars.adjustedItem) return 0;
  bars.adjustedItem = selection;
  bars.lightPage = selection == kAdjustLight ? 134 : 133;
  return bars.lightPage;
}

}  // namespace editor
