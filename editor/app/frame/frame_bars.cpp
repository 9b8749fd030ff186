/*
 * Keeps the mouse mode in step with the attribute page on a plain FrameBarsState. A command
 * becomes a mode through ModeOfCommand, SetMouseMode stores it, and SwapModesForPage exchanges it
 * with the kept otherMode on a page change. OnAdjustedItem stores the light page that PageOfFolder
 * later returns for folder 3.
 */
#include "editor/app/frame/frame_bars.h"

#include "editor/view/attribute_page_ids.h"
#include "editor/view/editor_string_ids.h"

namespace editor {
namespace {

bool object_mode(int m) { return m == kModeMoveObject || m == kModeRotateObject; }
// The range test needs the texture modes numbered in one run from position to size.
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
  // Going from a light to a texture mode leaves otherMode alone: rotate, light, texture position
  // still keeps rotate. The mode is stored unchecked, so a 0 from ModeOfCommand must be filtered
  // out by the caller.
  if (object_mode(bars.mouseMode)) bars.otherMode = bars.mouseMode;
  bars.mouseMode = mode;
}

void SwapModesForPage(FrameBarsState& bars, int page) {
  const int other = bars.otherMode;
  // The last case tests the page being left, so call this while currentPage still holds the old
  // page.
  const bool swap = (other == kModeLight && page == kPageLight) || (texture_mode(other) && page == kPageTexture) ||
                    (object_mode(other) && (bars.currentPage == kPageLight || bars.currentPage == kPageTexture));
  if (!swap) return;
  bars.otherMode = bars.mouseMode;
  bars.mouseMode = other;
}

int PageOfFolder(int folderIndex, const FrameBarsState& bars) {
  switch (folderIndex) {
    case 0:
    case 1: return kPageInfo;
    case 2: return kPageShape;
    case 3: return bars.lightPage;
    case 4: return kPageTexture;
    case 5: return kPageCamera;
    case 6: return kPageBackground;
    default: return 0;
  }
}

int InfoTextOfFolder(int folderIndex) {
  return folderIndex == 0 ? kIdsPresetAttributesInfo : folderIndex == 1 ? kIdsApplyPresetInfo : 0;
}

int OnAdjustedItem(FrameBarsState& bars, int selection) {
  if (selection < 0 || selection == bars.adjustedItem) return 0;
  bars.adjustedItem = selection;
  bars.lightPage = selection == kAdjustLight ? kPageLight : kPageColour;
  return bars.lightPage;
}

}  // namespace editor
