/*
 * Holds the rules behind the option panels: default values, number parsing, range checks and the
 * frame-rate field's reaction to typing. Text is parsed first and the resulting values are
 * validated afterwards, so the parser accepts a full 32-bit integer and leaves the field's limits
 * to Validate.
 */
#include "editor/export/save_dialog_values.h"

#include <cctype>
#include <cstdlib>

#include "editor/writers/frame_rate_text.h"
#include "engine/support/message_box.h"

namespace editor::exporting {

// The delay is read before anything changes, as it decides between the animation and
// single-picture defaults. A single picture keeps kNoDelay; giving it 10 would turn it into an
// animation.
void ApplyDefaults(GifDialogValues& v) {
  const bool anim = v.animation();
  v.transparent = 1;
  v.interlace = anim ? 0 : 1;
  v.dither = anim ? 0 : 1;
  v.colours = anim ? 32 : 236;
  if (anim) v.delay = 10;
}

void ApplyDefaults(JpegDialogValues& v) {
  v.progressive = 1;
  v.subsampling = 2;
  v.quality = 80;
}

std::string RangeMessage(std::int32_t min, std::int32_t max) {
  return "Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".";
}

std::optional<std::int32_t> ParseIntField(const std::string& text) {
  std::size_t i = 0, n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  if (i == n) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  // A sign with no digit after it is not a number.
  if (i == n) return std::nullopt;
  std::int64_t v = 0;
  for (; i < n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    v = v * 10 + (text[i] - '0');
    // Stopping at 2^31 keeps the 64-bit sum from overflowing on long input. The limit itself must
    // pass, because "-2147483648" is valid; the same digits without the minus are refused after
    // the loop.
    if (v > (std::int64_t{1} << 31)) return std::nullopt;
  }
  v = negative ? -v : v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return std::int32_t(v);
}

namespace {
std::optional<RangeError> check(int id, std::int32_t v, std::int32_t min, std::int32_t max) {
  if (v >= min && v <= max) return std::nullopt;
  return RangeError{id, min, max, RangeMessage(min, max)};
}
}  // namespace

// Reports the first field out of range, colours before delay. The delay counts only for an
// animation, since kNoDelay would fail its minimum of 0.
std::optional<RangeError> Validate(const GifDialogValues& v) {
  if (auto e = check(kIdColours, v.colours, kMinColours, kMaxColours)) return e;
  if (v.animation()) return check(kIdDelay, v.delay, kMinDelay, kMaxDelay);
  return std::nullopt;
}

std::optional<RangeError> Validate(const JpegDialogValues& v) {
  return check(kIdQuality, v.quality, kMinQuality, kMaxQuality);
}

FrameRateField::FrameRateField(std::int32_t rate, std::int32_t scale)
    : rate_(rate), scale_(scale), initialText_(writers::FormatFrameRate(rate, scale)) {}

FrameRateField::Edit FrameRateField::OnEdit(const std::string& text) {
  // Until EndInitialising is called, edits neither change the rate nor raise a message.
  if (initialising_) return {};
  const writers::FrameRateParse p = writers::ParseFrameRate(text);
  if (p.ok) {
    rate_ = p.rate;
    scale_ = p.scale;
    return {};
  }
  engine::AppMessageBox(writers::kMsgFrameRateRange, std::nullopt, std::nullopt, engine::kMbIconExclamation);
  return {false, p.correctedText.empty() ? std::string("1") : p.correctedText};
}

}  // namespace editor::exporting
