// The Dimensions dialog's logic: the picture size shown and typed in inches, centimetres or pixels, kept
// both as pixels and as HIMETRIC (hundredths of a millimetre), and the checks of OK. The title view's
// Dimensions command fills DimensionsInput and applies the pixel or HIMETRIC size on OK; the wx dialog
// (wx/dimensions_dialog_wx.h) shows it.
#pragma once

#include "engine/support/app_message_ids.h"

#include <cstdint>
#include <string>

namespace editor::exporting {

constexpr std::uint32_t kIdsDisplayResolution = 9142;  // "Display Resolution: %d x %d, %d dpi"
using engine::kMsgSizeTooLarge;
using engine::kMsgSizeTooSmall;
constexpr int kIdDimDescription = 1300, kIdDimWidth = 1301, kIdDimHeight = 1302, kIdDimUnit = 1303,
              kIdDimBackground = 1304;
constexpr int kUnitInches = 0, kUnitCm = 1, kUnitPixels = 2;
constexpr const char* kUnitItems[3] = {"Inches", "Cm", "Pixels"};
constexpr std::size_t kDimensionTextLimit = 16;

struct DimensionsInput {
  std::int32_t screenWidth = 0, screenHeight = 0;  // the maximum size in pixels
  std::int32_t dpiX = 96, dpiY = 96;               // the display's pixels per inch
  std::int32_t extentX = 0, extentY = 0;           // HIMETRIC
  std::int32_t pixelWidth = 0, pixelHeight = 0;
  std::int32_t backgroundWidth = 0, backgroundHeight = 0;  // 0 when the background image is off
  std::int32_t unit = kUnitInches;
};

// "Display Resolution: 1920 x 1080, 96 dpi".
std::string DisplayResolutionText(std::int32_t width, std::int32_t height, std::int32_t dpi);

class DimensionsModel {
 public:
  explicit DimensionsModel(const DimensionsInput& in);

  bool BackgroundButtonEnabled() const { return in_.backgroundWidth >= 1 && in_.backgroundHeight >= 1; }
  // Writes the texts in the chosen unit; that unit is then the one shown.
  void Show();
  // Reads the texts in the unit they were shown in.
  void Read(const std::string& width, const std::string& height);
  void ChooseUnit(int unit, const std::string& width, const std::string& height);
  void UseBackgroundSize();

  enum class Focus { None, Width, Height };
  struct OkCheck {
    bool ok = false;
    std::uint32_t message = 0;  // 8026 or 8029 when not ok
    Focus focus = Focus::None;
  };
  OkCheck Ok(const std::string& width, const std::string& height);

  const std::string& widthText() const { return widthText_; }
  const std::string& heightText() const { return heightText_; }
  std::int32_t pixelWidth() const { return pixelW_; }
  std::int32_t pixelHeight() const { return pixelH_; }
  std::int32_t extentX() const { return himetricW_; }
  std::int32_t extentY() const { return himetricH_; }
  int unitChosen() const { return unitChosen_; }
  int unitShown() const { return unitShown_; }

 private:
  DimensionsInput in_;
  std::int32_t pixelW_, pixelH_, himetricW_, himetricH_;
  int unitChosen_;
  int unitShown_ = -1;  // none at first
  std::string widthText_, heightText_;
};

}  // namespace editor::exporting
