/*
 * Saves the main frame's position and bar layout to a profile and works out where the frame goes
 * at start-up. SaveFramePlacement and ReadFramePlacement are a pair over the same keys, with the
 * screen size doubling as the mark that something was saved. PlaceOnDisplays then fits a saved
 * rectangle to the present displays, while FirstFramePlacement serves a start with nothing saved.
 */
#include "editor/app/frame/frame_placement.h"

#include <algorithm>

#include "editor/view/app_settings.h"
#include "platform/win/private_profile.h"

namespace editor {
namespace {

int read(const std::string& profile, const char* key, int def) {
  // The cast makes the result signed again, which positions left of or above the primary display
  // need.
  return static_cast<int>(platform::win::GetPrivateProfileIntA(kSectionMainFramePosition, key, def, profile.c_str()));
}

}  // namespace

void SaveFramePlacement(const std::string& profile, int showState, const RECT& normal, bool restoresToMaximized,
                        std::int32_t screenWidth, std::int32_t screenHeight) {
  if (showState != kShowNormal && showState != kShowMinimized && showState != kShowMaximized) return;
  const char* s = kSectionMainFramePosition;
  WriteProfileInt(profile, s, "Left", normal.left);
  WriteProfileInt(profile, s, "Top", normal.top);
  WriteProfileInt(profile, s, "Right", normal.right);
  WriteProfileInt(profile, s, "Bottom", normal.bottom);
  WriteProfileInt(profile, s, "Iconic", showState == kShowMinimized ? 1 : 0);
  // A minimised frame can also be stored as maximised, so both keys may be 1; the rectangle is the
  // normal one in each state.
  const bool maximized = showState == kShowMaximized || (showState == kShowMinimized && restoresToMaximized);
  WriteProfileInt(profile, s, "Maximized", maximized ? 1 : 0);
  WriteProfileInt(profile, s, "ScreenWidth", screenWidth);
  WriteProfileInt(profile, s, "ScreenHeight", screenHeight);
  WriteProfileInt(profile, s, "PresetVersion", 1);
}

std::optional<FramePlacement> ReadFramePlacement(const std::string& profile) {
  if (read(profile, "ScreenWidth", 0) == 0 || read(profile, "ScreenHeight", 0) == 0) return std::nullopt;
  const bool iconic = read(profile, "Iconic", 0) != 0;
  const bool maximized = read(profile, "Maximized", 0) != 0;
  FramePlacement p;
  p.normal = RECT{read(profile, "Left", 10), read(profile, "Top", 10), read(profile, "Right", 500),
                  read(profile, "Bottom", 400)};
  if (iconic) {
    p.showCommand = kShowMinNoActive;
    // A minimised frame comes back minimised without taking the focus, and the flag decides what
    // restoring it gives.
    p.flags = maximized ? kPlacementRestoreToMaximized : kPlacementSetMinPosition;
  } else if (maximized) {
    p.showCommand = kShowMaximized;
    p.flags = kPlacementRestoreToMaximized;
  }
  return p;
}

bool ProfileHasPresetVersion(const std::string& profile) { return read(profile, "PresetVersion", 0) == 1; }

RECT PlaceOnDisplays(const RECT& normal, const std::vector<RECT>& displays) {
  constexpr int kGrip = 32;  // the part of the title bar a user needs to drag the frame back
  const FramePlacement fallback;
  if (displays.empty()) return normal;
  for (const RECT& d : displays) {
    const LONG dw = d.right - d.left, dh = d.bottom - d.top;
    // The size is bounded before the grip test, so the test measures the frame as it would really
    // appear. std::clamp needs displays at least 1 pixel wide and high.
    const LONG w = std::clamp<LONG>(normal.right - normal.left, 1, dw);
    const LONG h = std::clamp<LONG>(normal.bottom - normal.top, 1, dh);
    // The top strip must lie wholly inside the display's height, but 32 pixels of its width are
    // enough. On a display 0..1920 wide, a frame 500 wide at left 1880 overlaps by 40 and stays;
    // at 1900 it overlaps by 20 and fails. The first display that passes wins.
    const bool grip = normal.top >= d.top && normal.top + kGrip <= d.bottom &&
                      std::min(normal.left + w, d.right) - std::max(normal.left, d.left) >= kGrip;
    if (grip) return RECT{normal.left, normal.top, normal.left + w, normal.top + h};
  }
  const RECT& d = displays.front();
  const LONG w = std::min<LONG>(fallback.normal.right - fallback.normal.left, d.right - d.left);
  const LONG h = std::min<LONG>(fallback.normal.bottom - fallback.normal.top, d.bottom - d.top);
  // The default offsets count from the display's own corner: with its origin at 1920,0 and ample
  // room the frame is 1930,10 to 2420,400.
  return RECT{d.left + fallback.normal.left, d.top + fallback.normal.top, d.left + fallback.normal.left + w,
              d.top + fallback.normal.top + h};
}

RECT FirstFramePlacement(SIZE wanted, const RECT& a) {
  // The inner max keeps the upper bound at 1 or more, as std::clamp requires, even for an empty
  // work area. A wanted 800 by 600 in 0,40 to 1920,1080 gives 560,260 to 1360,860.
  const LONG w = std::clamp<LONG>(wanted.cx, 1, std::max<LONG>(a.right - a.left, 1));
  const LONG h = std::clamp<LONG>(wanted.cy, 1, std::max<LONG>(a.bottom - a.top, 1));
  const LONG left = a.left + (a.right - a.left - w) / 2, top = a.top + (a.bottom - a.top - h) / 2;
  return RECT{left, top, left + w, top + h};
}

void SaveBarLayout(const std::string& profile, const std::string& layout) {
  platform::win::WritePrivateProfileStringA(kSectionMainFrameBars, "Layout", layout.c_str(), profile.c_str());
}

std::optional<std::string> LoadBarLayout(const std::string& profile) {
  std::string layout = platform::win::profile_string(kSectionMainFrameBars, "Layout", "", profile);
  // A stored empty text counts the same as a missing key.
  if (layout.empty()) return std::nullopt;
  return layout;
}

}  // namespace editor
