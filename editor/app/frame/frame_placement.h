// The main frame's saved placement, section "MainFramePosition" of the profile, and its docking layout,
// section "MainFrameBars": written when the frame closes, applied once at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace editor {

constexpr char kSectionMainFramePosition[] = "MainFramePosition";
constexpr char kSectionMainFrameBars[] = "MainFrameBars";

// Show states and placement flags with the platform's values.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kShowMinNoActive = 7;
constexpr int kPlacementSetMinPosition = 1;
constexpr int kPlacementRestoreToMaximized = 2;

struct FramePlacement {
  int showCommand = kShowNormal;
  int flags = 0;
  RECT normal{10, 10, 500, 400};
};

// Writes the placement for the show states normal, minimised and maximised; other states write nothing.
void SaveFramePlacement(const std::string& profile, int showState, const RECT& normal, bool restoresToMaximized,
                        std::int32_t screenWidth, std::int32_t screenHeight);
// The placement to apply, or nothing when none was saved ("ScreenWidth" or "ScreenHeight" 0 or missing).
std::optional<FramePlacement> ReadFramePlacement(const std::string& profile);
// "PresetVersion" 1: the docking layout was saved with the placement.
bool ProfileHasPresetVersion(const std::string& profile);
// The normal rectangle kept when its title bar lies on one of the displays far enough to be dragged,
// its size bounded by that display; else the default rectangle on the first display.
RECT PlaceOnDisplays(const RECT& normal, const std::vector<RECT>& displays);

// The first frame of a start without a saved placement: the default size, made smaller where the work area
// (the display without its panels) is smaller, centred in the work area.
RECT FirstFramePlacement(SIZE wanted, const RECT& workArea);

// The docking layout is one text of the toolkit's; nothing when none was saved.
void SaveBarLayout(const std::string& profile, const std::string& layout);
std::optional<std::string> LoadBarLayout(const std::string& profile);

}  // namespace editor
