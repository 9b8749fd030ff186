// The Location tool bar's controls by name: its three edits with their spins and labels, and the picture
// whose id says what the numbers mean. The bar, the view's location edits and its Enter command use these.
#pragma once

namespace editor {

// What the numbers mean, by mouse mode (the picture's id and its hint).
constexpr int kIdLocationTitlePosition = 1142;
constexpr int kIdLocationTitleOrientation = 1143;
constexpr int kIdLocationLightPosition = 1144;
constexpr int kIdLocationTexturePosition = 1146;
constexpr int kIdLocationTextureOrientation = 1147;
constexpr int kIdLocationTextureSize = 1148;
// X, Y, Z in this order.
constexpr int kIdLocationLabelX = 1080;
constexpr int kIdLocationEditX = 1149;
constexpr int kIdLocationEditY = 1150;
constexpr int kIdLocationEditZ = 1151;
constexpr int kIdLocationSpinX = 1152;
// The pictures of the two orientation-free title modes.
constexpr int kPictureLocationTitlePosition = 183;
constexpr int kPictureLocationTitleOrientation = 184;

}  // namespace editor
