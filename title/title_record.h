// TitleRecord: one key frame of a title (text, font, bevel and extrusion, rendering, colours, lights,
// placement, camera, texture and background), kept by the editor and turned into a scene by the engine.
// Its stored form is a file format: 840 bytes, little-endian, used by title documents, preset folders and
// the "Kestrix_3D_Data" clipboard format. Every reader of a stored record goes through read_title_record(),
// which refuses damaged records before anything else uses them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "title/image_buffer.h"

namespace title {

// hue 0..359 (kNoHue: a grey), saturation 0..255, brightness 0..255.
struct HsbColor {
  std::int32_t hue = 0;
  std::int32_t saturation = 0;
  std::int32_t brightness = 0;
  friend bool operator==(const HsbColor&, const HsbColor&) = default;
};
constexpr std::int32_t kNoHue = 0x7FFF;

struct TitleLight {
  std::int32_t on = 0;
  HsbColor color;
  std::int32_t type = 0;  // 0 directional, any other value a point light
  std::array<float, 3> position{};
  std::array<float, 3> angles{};  // about y, x, z as stored; applied about z, then x, then y
  friend bool operator==(const TitleLight&, const TitleLight&) = default;
};
constexpr std::size_t kTitleLightStoredSize = 44;

constexpr std::uint32_t kTitleRecordSize = 840;
constexpr int kMaxTitleChars = 32;
constexpr std::size_t kFaceNameSize = 32;
constexpr int kMaxSubdivisionSteps = 64;
// Where the two stored ImageBuffer headers lie in the 840 bytes (their pixel-pointer word is the last word).
constexpr std::size_t kTextureHeaderOffset = 544;
constexpr std::size_t kBackgroundHeaderOffset = 672;

// renderFlags bits
constexpr std::uint32_t kRenderFlat = 0x01;
constexpr std::uint32_t kRenderLighting = 0x02;
constexpr std::uint32_t kRenderWireframe = 0x04;
constexpr std::uint32_t kRenderDither = 0x08;
constexpr std::uint32_t kRenderLinearFilter = 0x20;

// textureState: bit 31 set means no texture applied; the low 16 bits are the wrap.
constexpr std::uint32_t kTextureNotApplied = 0x80000000u;
constexpr std::uint32_t kTextureWrapMask = 0xFFFFu;
enum TextureWrap : std::uint32_t { kWrapFlat = 0, kWrapCylindrical = 1, kWrapSpherical = 2, kWrapChrome = 3 };

// edgeStyle: the engine reads the low byte only.
constexpr std::int32_t kEdgeNone = 0;
constexpr std::int32_t kEdgeFlat = 0x101;
constexpr std::int32_t kEdgeRound = 0x102;

struct TitleRecord {
  std::uint32_t recordSize = kTitleRecordSize;
  std::int32_t charCount = 0;
  std::array<std::int32_t, kMaxTitleChars> chars{};
  std::array<char, kFaceNameSize> faceName{};
  std::int32_t style = 1;  // 0 regular, 1 bold, 2 italic, 3 bold italic
  double titleSize = 2.0;
  double spacing = 1.0;
  std::int32_t curveSteps = 3;
  std::int32_t lineSteps = 0;
  double extrusion = 0.0;
  double bevelBorder = 1.0;
  double bevelDepth = 0.75;
  std::int32_t roundSteps = 3;
  double insetFraction = 0.97;
  std::uint32_t renderFlags = kRenderLighting | kRenderDither;
  double creaseSharp = 0.995;
  double creaseSmooth = 0.92;
  std::int32_t edgeStyle = kEdgeRound;
  std::int32_t shininess = 32;
  HsbColor surfaceColor{38, 60, 255};
  std::int32_t transparency = 0;
  HsbColor specularColor{0, 0, 255};
  std::array<float, 3> position{};
  std::array<float, 3> orientation{};  // about y, x, z as stored
  HsbColor backgroundColor{180, 0, 0};
  std::int32_t backgroundImageOn = 0;
  std::array<TitleLight, 4> lights = default_lights();
  std::int32_t currentLight = 0;
  float legacyAmbient = -1.0f;
  float cameraParamA = 0.3f;
  float cameraParamB = 60.0f;
  float cameraZ = -8.0f;
  float fieldOfView = 45.0f;
  std::uint32_t textureState = kTextureNotApplied;
  ImageBuffer texture;
  std::array<float, 3> scale{0.8f, 0.8f, 0.8f};
  double bevelIntensity = 0.0;
  HsbColor ambientColor{0, 0, 25};
  ImageBuffer backgroundImage;
  std::int32_t extentX = 15240;
  std::int32_t extentY = 5080;
  std::array<float, 3> wrapOrigin{};
  std::array<float, 3> wrapAngles{};  // about x, then y, then z
  std::array<float, 2> textureOrigin{};
  std::array<float, 2> textureScale{};

  // A new title's record: the defaults above, text "ZINNIA 3D" in "Arial".
  TitleRecord();

  static std::array<TitleLight, 4> default_lights();

  std::string face_name() const;
  // Sets the face name, cut to 31 bytes so that it stays terminated.
  void set_face_name(std::string_view name);
  // Sets the cells from single-byte text (at most 32 cells).
  void set_text(std::string_view text);
  std::uint32_t texture_wrap() const { return textureState & kTextureWrapMask; }
  bool texture_applied() const { return (textureState & kTextureNotApplied) == 0; }
};

// Writes exactly 840 bytes: reserved bytes zero, both image pointer words 0.
void encode_title_record(std::vector<std::uint8_t>& out, const TitleRecord& record);

enum class TitleRecordCheck {
  Ok,
  ShortBuffer,       // fewer than 840 bytes
  BadRecordSize,     // first word is not 840
  BadCharCount,      // outside 0..32
  BadCharCode,       // a cell that the ANSI code page cannot hold (platform::gdi::CodePageHoldsCharCode)
  BadFaceName,       // not terminated inside its 32 bytes
  BadSteps,          // a subdivision count outside 0..64
  NonFinite,         // a float or double field is NaN or infinite
  OutOfRange,        // a number outside its field's range (title_field_bounds.h)
  BadCurrentLight,   // outside 0..3
  BadTextureHeader,  // texture header inconsistent (depth, sides, stride, size)
  BadBackgroundHeader,
};
const char* to_string(TitleRecordCheck check);

// Which check a record fails and, for a number out of its range, the field's name ("" otherwise).
struct TitleRecordFault {
  TitleRecordCheck check = TitleRecordCheck::Ok;
  const char* field = "";
};

// Checks a record that came from outside (file, clipboard, preset) or was filled by hand.
TitleRecordFault find_title_record_fault(const TitleRecord& record);
inline TitleRecordCheck check_title_record(const TitleRecord& record) { return find_title_record_fault(record).check; }

// The one reader of stored records: decodes 840 bytes field by field, clears both pixel pointers, and
// refuses a damaged record (with a trace line in the reader area). On refusal `record` is left unchanged. The image
// headers keep their values so that the caller knows which pixel blocks follow the record in its stream.
TitleRecordCheck read_title_record(std::span<const std::uint8_t> in, TitleRecord& record);

}  // namespace title
