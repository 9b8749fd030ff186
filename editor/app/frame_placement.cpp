/*
 * Writes the main frame's placement to a profile section and reads it back as a show command,
 * flags and normal rectangle. Both directions share the key names, so a key renamed on one side
 * must be renamed on the other. The read side takes nonzero screen sizes as proof that a placement
 * exists.
 */
#include "editor/app/frame_placement.h"

#include "editor/app/app_settings.h"
#include "platform/win/private_profile.h"

namespace editor {
namespace {

int read(const std::string& profile, const char* key, int def) {
  return static_cast<int>(
      platform::win::GetPrivateProfileIntA(kSectionMainFramePosition, key, def, profile.c_str()));
}

}  // namespace

void SaveFramePlacement(const std::string& profile, int showState, const RECT& normal, bool restoresToMaximized,
                        std::int32_t screenWidth, std::int32_t screenHeight) {
  // Other show states, such as hidden, return before the first write, so the placement saved
  // earlier survives.
  if (showState != kShowNormal && showState != kShowMinimized && showState != kShowMaximized) return;
  const char* s = kSectionMainFramePosition;
  WriteProfileInt(profile, s, "Left", normal.left);
  WriteProfileInt(profile, s, "Top", normal.top);
  WriteProfileInt(profile, s, "Right", normal.right);
  WriteProfileInt(profile, s, "Bottom", normal.bottom);
  WriteProfileInt(profile, s, "Iconic", showState == kShowMinimized ? 1 : 0);
  // Minimising hides whether the frame was maximised, so the caller passes that in; minimised from
  // maximised stores 1 for both Iconic and Maximized.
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
  // The defaults of FramePlacement, normal show command and no flags, stand when neither key is
  // set.
  FramePlacement p;
  p.normal = RECT{read(profile, "Left", 10), read(profile, "Top", 10), read(profile, "Right", 500),
                  read(profile, "Bottom", 400)};
  if (iconic) {
    p.showCommand = kShowMinNoActive;
    p.flags = maximized ? kPlacementRestoreToMaximized : kPlacementSetMinPosition;
  } else if (maximized) {
    p.showCommand = kShowMaximized;
    p.flags = kPlacementRestoreToMaximized;
  }
  return p;
}

}  // namespace editor
