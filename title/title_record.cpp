/*
 * Builds, encodes, decodes and checks the 840-byte record of one title key frame. Writer and
 * reader run the same stored_layout(), so a field added there changes both directions at once.
 * Decoding fills a local record, passes it through the fault search and only then hands it to the
 * caller. The fault search also serves records filled by hand, and stops at the first fault it
 * meets. Numeric limits come from bound tables; text, face name and image headers have their own
 * tests.
 */
#include "title/title_record.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/core/trace.h"
#include "platform/gdi/code_page.h"
#include "title/title_field_bounds.h"
#include "title/title_layouts.h"

namespace title {

namespace {

// Offsets of the stored layout that stored_layout() lands on.
constexpr std::size_t kOffLights = 340, kOffTexture = kTextureHeaderOffset, kOffBackground = kBackgroundHeaderOffset,
                      kOffExtent = 792;
// Lights end at 340 + 4 * 44 = 516; the seven 4-byte fields from currentLight to textureState then
// take 28 bytes, which puts the texture header at 544.
static_assert(kOffLights + 4 * kTitleLightStoredSize == 516);
static_assert(kOffTexture + kImageBufferStoredSize == 568);
static_assert(kOffBackground + kImageBufferStoredSize + 96 == kOffExtent);
static_assert(kOffExtent + 8 + 12 + 12 + 8 + 8 == kTitleRecordSize);

// The faults of one number, one vector or one integer against its bound.
template <typename T>
TitleRecordCheck range_fault(T value, const FieldRange& range, TitleRecordCheck fault) {
  // Floating-point values report NonFinite or OutOfRange whatever `fault` says; only integers use
  // the code from their table row.
  if constexpr (std::is_floating_point_v<T>) {
    // Must come first: NaN fails both comparisons below and would be reported as OutOfRange.
    if (!std::isfinite(value)) return TitleRecordCheck::NonFinite;
    // In the field's own precision, so that a bound written as 0.01 takes the stored 0.01f.
    return value >= static_cast<T>(range.min) && value <= static_cast<T>(range.max) ? TitleRecordCheck::Ok
                                                                                    : TitleRecordCheck::OutOfRange;
  } else {
    return value >= range.min && value <= range.max ? TitleRecordCheck::Ok : fault;
  }
}

// Being more specialized, this overload wins for std::array fields, so one visitor handles scalars
// and vectors alike.
template <typename T, std::size_t N>
TitleRecordCheck range_fault(const std::array<T, N>& values, const FieldRange& range, TitleRecordCheck fault) {
  for (T v : values)
    if (TitleRecordCheck c = range_fault(v, range, fault); c != TitleRecordCheck::Ok) return c;
  return TitleRecordCheck::Ok;
}

// The first field of `owner` outside its bound in `bounds`, in the table's order.
template <typename Owner, typename Bounds>
TitleRecordFault first_fault(const Owner& owner, const Bounds& bounds) {
  TitleRecordFault found;
  // The fold below calls this for every row, left to right; the early return keeps a later fault
  // from replacing the first.
  auto visit = [&](const auto& b) {
    if (found.check != TitleRecordCheck::Ok) return;
    if (TitleRecordCheck c = range_fault(owner.*b.member, b.range, b.fault); c != TitleRecordCheck::Ok)
      found = {c, b.name};
  };
  std::apply([&](const auto&... b) { (visit(b), ...); }, bounds);
  return found;
}

}  // namespace

// The member initializers have already run, so only the text fields remain; the nine characters of
// the text set charCount to 9.
TitleRecord::TitleRecord() {
  set_face_name("Arial");
  set_text("ZINNIA 3D");
}

std::array<TitleLight, 4> TitleRecord::default_lights() {
  return {{
      {1, {38, 43, 141}, 0, {6.0f, 4.0f, -8.0f}, {5.0965f, -0.219494f, -0.32f}},
      {1, {84, 33, 152}, 0, {-6.0f, 4.0f, -8.0f}, {0.603501f, 0.200506f, 0.0f}},
      {1, {229, 92, 146}, 0, {-6.0f, -4.0f, -4.0f}, {-1.21721f, 1.23356f, 0.0f}},
      {0, {0, 0, 128}, 0, {6.0f, -4.0f, -4.0f}, {-0.982794f, -0.506445f, 0.0f}},
  }};
}

std::string TitleRecord::face_name() const {
  // Bounded by the array size because a record filled by hand may lack a terminator.
  std::size_t n = 0;
  while (n < faceName.size() && faceName[n] != '\0') ++n;
  return std::string(faceName.data(), n);
}

void TitleRecord::set_face_name(std::string_view name) {
  // Clearing first supplies the terminator and leaves no bytes of a longer earlier name to be
  // stored.
  faceName.fill('\0');
  std::size_t n = std::min(name.size(), kFaceNameSize - 1);
  std::memcpy(faceName.data(), name.data(), n);
}

void TitleRecord::set_text(std::string_view text) {
  chars.fill(0);
  charCount = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), kMaxTitleChars));
  // Going through unsigned char keeps byte 0xE9 as 233 where plain char is signed and would give
  // -23.
  for (std::int32_t i = 0; i < charCount; ++i)
    chars[static_cast<std::size_t>(i)] = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
}

void encode_title_record(std::vector<std::uint8_t>& out, const TitleRecord& r) {
  platform::core::FieldWriter w(out);
  stored_layout(w, r);
}

const char* to_string(TitleRecordCheck check) {
  switch (check) {
    case TitleRecordCheck::Ok: return "ok";
    case TitleRecordCheck::ShortBuffer: return "record shorter than 840 bytes";
    case TitleRecordCheck::BadRecordSize: return "record size is not 840";
    case TitleRecordCheck::BadCharCount: return "character count outside 0..32";
    case TitleRecordCheck::BadCharCode: return "character cell outside the code page";
    case TitleRecordCheck::BadFaceName: return "face name not terminated";
    case TitleRecordCheck::BadSteps: return "subdivision count outside 0..64";
    case TitleRecordCheck::NonFinite: return "non-finite number";
    case TitleRecordCheck::OutOfRange: return "number outside what the engine can draw";
    case TitleRecordCheck::BadCurrentLight: return "current light outside 0..3";
    case TitleRecordCheck::BadTextureHeader: return "texture image header inconsistent";
    case TitleRecordCheck::BadBackgroundHeader: return "background image header inconsistent";
  }
  return "unknown";
}

TitleRecordFault find_title_record_fault(const TitleRecord& r) {
  // Repeats the reader's own test for records that come here directly.
  if (r.recordSize != kTitleRecordSize) return {TitleRecordCheck::BadRecordSize};
  if (TitleRecordFault f = first_fault(r, kRecordFieldBounds); f.check != TitleRecordCheck::Ok) return f;
  for (const TitleLight& l : r.lights)
    if (TitleRecordFault f = first_fault(l, kLightFieldBounds); f.check != TitleRecordCheck::Ok) return f;
  // Unused cells too: they are stale text of the same code page, and a later edit may count them again.
  const UINT codePage = platform::gdi::GetAnsiCodePage();
  for (std::int32_t c : r.chars)
    if (!platform::gdi::CodePageHoldsCharCode(codePage, c)) return {TitleRecordCheck::BadCharCode};
  // A terminator in the last byte, index 31, still passes.
  if (std::memchr(r.faceName.data(), '\0', r.faceName.size()) == nullptr) return {TitleRecordCheck::BadFaceName};
  // An empty header passes as well, since a title need not have an image.
  auto image_ok = [](const ImageBuffer& image) {
    ImageHeaderCheck c = check_image_header(image);
    return c == ImageHeaderCheck::Empty || c == ImageHeaderCheck::Valid;
  };
  if (!image_ok(r.texture)) return {TitleRecordCheck::BadTextureHeader};
  if (!image_ok(r.backgroundImage)) return {TitleRecordCheck::BadBackgroundHeader};
  return {};
}

TitleRecordCheck read_title_record(std::span<const std::uint8_t> in, TitleRecord& record) {
  if (in.size() < kTitleRecordSize) return TitleRecordCheck::ShortBuffer;
  // Bytes past 840 are ignored, so a caller may pass a longer stream with pixel blocks behind the
  // record.
  platform::core::FieldReader rd(in.first(kTitleRecordSize));
  TitleRecord r;
  stored_layout(rd, r);
  if (r.recordSize != kTitleRecordSize) return TitleRecordCheck::BadRecordSize;
  // Leftover bytes would mean that the layout and kTitleRecordSize disagree.
  if (!rd.ok() || rd.remaining() != 0) return TitleRecordCheck::ShortBuffer;
  if (const TitleRecordFault f = find_title_record_fault(r); f.check != TitleRecordCheck::Ok) {
    // `field` is dereferenced here, so it must never be null; "" drops the colon and name.
    platform::core::trace(platform::core::TraceArea::Reader, "title record refused: %s%s%s", to_string(f.check),
                          *f.field ? ": " : "", f.field);
    return f.check;
  }
  record = std::move(r);
  return TitleRecordCheck::Ok;
}

}  // namespace title
