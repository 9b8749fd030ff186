// The option panels of the export save dialogs as plain values: what each panel shows, its ranges and its
// "&Default" values, and the check that accepting a file name runs. The wx dialogs exchange these values
// with their controls; the export commands fill them from the output settings and read them back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace editor::exporting {

// Control ids of the option panels.
constexpr int kIdDefault = 1131;
constexpr int kIdSequence = 1137;
constexpr int kIdTransparent = 1136;
constexpr int kIdInterlace = 1132;
constexpr int kIdDither = 1135;
constexpr int kIdColours = 1133;
constexpr int kIdColoursSpin = 1134;
constexpr int kIdDelay = 1129;
constexpr int kIdDelaySpin = 1124;
constexpr int kIdProgressive = 1127;
constexpr int kIdSubsampling = 1128;
constexpr int kIdQuality = 1125;
constexpr int kIdQualitySpin = 1126;
constexpr int kIdFrameRate = 1141;

constexpr std::int32_t kNoSequence = -1;  // the sequence check is disabled
constexpr std::int32_t kNoDelay = -1;     // a single GIF picture

constexpr std::int32_t kMinColours = 16, kMaxColours = 256;
constexpr std::int32_t kMinDelay = 0, kMaxDelay = 32767;
constexpr std::int32_t kMinQuality = 0, kMaxQuality = 100;

struct GifDialogValues {
  std::int32_t transparent = 1;
  std::int32_t interlace = 1;
  std::int32_t dither = 1;
  std::int32_t colours = 236;
  std::int32_t delay = kNoDelay;             // animation only
  std::int32_t imageSequence = kNoSequence;  // single picture only
  bool animation() const { return delay != kNoDelay; }
  friend bool operator==(const GifDialogValues&, const GifDialogValues&) = default;
};

struct JpegDialogValues {
  std::int32_t progressive = 1;
  std::int32_t subsampling = 2;  // 0 "None", 1 "YUV422", 2 "YUV411"
  std::int32_t quality = 80;
  std::int32_t imageSequence = kNoSequence;
  friend bool operator==(const JpegDialogValues&, const JpegDialogValues&) = default;
};

struct TgaDialogValues {
  std::int32_t transparent = 1;
  std::int32_t imageSequence = kNoSequence;
  friend bool operator==(const TgaDialogValues&, const TgaDialogValues&) = default;
};

struct BmpDialogValues {
  std::int32_t imageSequence = kNoSequence;
  friend bool operator==(const BmpDialogValues&, const BmpDialogValues&) = default;
};

// "&Default": the table's defaults; the sequence choice stays as it is.
void ApplyDefaults(GifDialogValues& v);
void ApplyDefaults(JpegDialogValues& v);

// A number field outside its range: the control to focus and the platform's range message.
struct RangeError {
  int controlId = 0;
  std::int32_t min = 0, max = 0;
  std::string message;
};
std::string RangeMessage(std::int32_t min, std::int32_t max);
// Parses an integer field as the dialogs exchange it (blanks around, sign, digits; nothing else).
std::optional<std::int32_t> ParseIntField(const std::string& text);
// The check run before a file name is accepted; nothing when every field is in range.
std::optional<RangeError> Validate(const GifDialogValues& v);
std::optional<RangeError> Validate(const JpegDialogValues& v);

// Subsampling list items.
constexpr const char* kSubsamplingItems[3] = {"None", "YUV422", "YUV411"};
// Frame-rate list of the AVI options.
constexpr const char* kFrameRateItems[10] = {"30", "29.97", "25", "24", "23.976", "15", "12", "10", "5", "3"};

// The AVI panel's frame-rate field: rate and scale follow every valid edit; an invalid one shows message
// 8033 and the field is reset to "1" or "30" (rate and scale keep their last valid values).
class FrameRateField {
 public:
  FrameRateField(std::int32_t rate, std::int32_t scale);
  // The text shown at initialisation.
  const std::string& initialText() const { return initialText_; }
  struct Edit {
    bool valid = true;
    std::string resetText;  // when not valid: what the field shows now; the combo box takes the focus
  };
  // An edit of the text or a choice in the list; ignored (valid) while initialising.
  Edit OnEdit(const std::string& text);
  void EndInitialising() { initialising_ = false; }
  std::int32_t rate() const { return rate_; }
  std::int32_t scale() const { return scale_; }

 private:
  std::int32_t rate_, scale_;
  std::string initialText_;
  bool initialising_ = true;
};

}  // namespace editor::exporting
