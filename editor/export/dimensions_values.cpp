/*
 * Keeps a picture size as pixels and as HIMETRIC and converts it to and from the text of two edit
 * fields. Show writes the texts in the chosen unit and remembers that unit; Read parses by the
 * remembered unit and refreshes both sizes. Show has to come before the first Read, which
 * otherwise leaves the sizes alone. Ok and ChooseUnit read the texts before they act on them.
 */
#include "editor/export/dimensions_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "editor/export/save_dialog_values.h"
#include "engine/support/app_strings.h"
#include "platform/core/mul_div.h"

namespace editor::exporting {
namespace {

using platform::core::MulDiv;

// An inch is 2540 HIMETRIC, so 96 pixels at 96 dpi give 2540. The sign is dropped here and in
// to_pixels.
std::int32_t to_himetric(std::int32_t pixels, std::int32_t dpi) { return std::abs(MulDiv(pixels, 2540, dpi)); }
std::int32_t to_pixels(std::int32_t himetric, std::int32_t dpi) { return std::abs(MulDiv(himetric, dpi, 2540)); }

// A decimal number as the edit holds it (C locale); 0 when it is not one.
double number(const std::string& text) {
  // from_chars skips no leading white space, so it is skipped here.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  double v = 0;
  // Parsing stops at the first character that does not fit, so "2.5in" gives 2.5. The finite check
  // is needed because from_chars also accepts "inf" and "nan".
  auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::fixed);
  return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

std::int32_t integer(const std::string& text) {
  // The leading integer, as the platform's integer exchange reads it.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  // One sign may precede the digits, and the scan ends at the first other character: "640px"
  // passes on "640".
  std::size_t j = i + (text[i] == '-' || text[i] == '+');
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
  return ParseIntField(text.substr(i, j - i)).value_or(0);
}

std::int32_t himetric_of(double value, double per_unit) {
  // Adding a half before the cast rounds positive sizes to the nearest unit: 3.333 inches make
  // 8466.32, hence 8466. The clamp comes before the cast because converting an out-of-range double
  // to an integer is undefined.
  const double h = value * per_unit + 0.5;
  return std::int32_t(std::clamp(h, double(INT32_MIN), double(INT32_MAX)));
}

std::string fixed(double v, int decimals) {
  char buffer[64];
  // to_chars writes no terminating zero, so the string ends at r.ptr. It uses "." in every locale,
  // which number() can read back.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

}  // namespace

// The first three "%d" are filled by hand with width, height and dpi. Other specifiers in the
// loaded string are copied as text, so they cannot ask for arguments that do not exist.
std::string DisplayResolutionText(std::int32_t width, std::int32_t height, std::int32_t dpi) {
  std::string format = engine::LoadAppString(kIdsDisplayResolution);
  if (format.empty()) format = "Display Resolution: %d x %d, %d dpi";
  std::string out;
  const std::int32_t values[3] = {width, height, dpi};
  int n = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && n < 3) {
      out += std::to_string(values[n++]);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

DimensionsModel::DimensionsModel(const DimensionsInput& in)
    : in_(in),
      pixelW_(in.pixelWidth),
      pixelH_(in.pixelHeight),
      himetricW_(in.extentX),
      himetricH_(in.extentY),
      unitChosen_(std::clamp(in.unit, 0, 2)) {}

// The texts are rounded while the stored sizes stay exact: 2541 HIMETRIC shows as "1.000" inches,
// and a later Read of that text stores 2540.
void DimensionsModel::Show() {
  switch (unitChosen_) {
    case kUnitInches:
      widthText_ = fixed(himetricW_ / 2540.0, 3);
      heightText_ = fixed(himetricH_ / 2540.0, 3);
      break;
    case kUnitCm:
      widthText_ = fixed(himetricW_ / 1000.0, 2);
      heightText_ = fixed(himetricH_ / 1000.0, 2);
      break;
    default:
      widthText_ = std::to_string(pixelW_);
      heightText_ = std::to_string(pixelH_);
      break;
  }
  unitShown_ = unitChosen_;
}

// The shown unit decides which size is taken from the text; the other is derived from it.
// Characters beyond kDimensionTextLimit are ignored.
void DimensionsModel::Read(const std::string& width, const std::string& height) {
  const std::string w = width.substr(0, kDimensionTextLimit), h = height.substr(0, kDimensionTextLimit);
  switch (unitShown_) {
    case kUnitPixels:
      pixelW_ = integer(w);
      pixelH_ = integer(h);
      himetricW_ = to_himetric(pixelW_, in_.dpiX);
      himetricH_ = to_himetric(pixelH_, in_.dpiY);
      break;
    case kUnitInches:
    case kUnitCm: {
      const double per = unitShown_ == kUnitInches ? 2540.0 : 1000.0;
      himetricW_ = himetric_of(number(w), per);
      himetricH_ = himetric_of(number(h), per);
      // Pixels come from the already rounded HIMETRIC value: 1.5 inches give 3810, and at 96 dpi
      // 144 pixels.
      pixelW_ = to_pixels(himetricW_, in_.dpiX);
      pixelH_ = to_pixels(himetricH_, in_.dpiY);
      break;
    }
    default: break;  // nothing shown yet
  }
  unitShown_ = unitChosen_;
}

// The texts are still in the old unit, so they are read before the unit changes. "2.00" cm becomes
// 2000 HIMETRIC and then shows as "0.787" inches.
void DimensionsModel::ChooseUnit(int unit, const std::string& width, const std::string& height) {
  Read(width, height);
  unitChosen_ = std::clamp(unit, 0, 2);
  Show();
}

// Replaces the size without reading the edits, so typed text is discarded. The chosen unit stays:
// 192 pixels at 96 dpi show as "2.000" when it is inches.
void DimensionsModel::UseBackgroundSize() {
  if (!BackgroundButtonEnabled()) return;
  pixelW_ = in_.backgroundWidth;
  pixelH_ = in_.backgroundHeight;
  himetricW_ = to_himetric(pixelW_, in_.dpiX);
  himetricH_ = to_himetric(pixelH_, in_.dpiY);
  unitShown_ = kUnitPixels;
  Show();
}

// Too large is tested before too small, so an oversized width with a zero height reports the
// width. A size equal to the screen passes. The sizes read stay stored even when the check fails.
DimensionsModel::OkCheck DimensionsModel::Ok(const std::string& width, const std::string& height) {
  Read(width, height);
  if (pixelW_ > in_.screenWidth || pixelH_ > in_.screenHeight)
    return {false, kMsgSizeTooLarge, pixelW_ > in_.screenWidth ? Focus::Width : Focus::Height};
  if (pixelW_ > 0 && pixelH_ > 0) return {true, 0, Focus::None};
  return {false, kMsgSizeTooSmall, pixelW_ > 0 ? Focus::Height : Focus::Width};
}

}  // namespace editor::exporting
