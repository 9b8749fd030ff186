/*
 * Writes and reads the fixed-size animation block field by field, so the order of calls is the
 * stored layout and must be the same in both functions.
 */
#include "editor/document/animation_settings.h"

#include "platform/core/byte_codec.h"

namespace editor {

namespace {
constexpr std::size_t kFieldBytes = 7 * 4;
constexpr std::size_t kReservedBytes = 116;
// 28 bytes of fields and 116 reserved bytes make 144; a new field must take its bytes from the
// reserve.
static_assert(kFieldBytes + kReservedBytes == kAnimationSettingsSize);
}  // namespace

void encode_animation_settings(std::vector<std::uint8_t>& out, const AnimationSettings& s) {
  platform::core::ByteWriter w(out);
  w.u32(s.settingsSize);
  w.i32(s.frameCount);
  w.i32(s.bounce);
  w.i32(s.reservedCount);
  w.i32(s.reservedFlag);
  w.i32(s.currentKeyFrame);
  w.i32(s.lastFrameUnset);
  w.zeros(kReservedBytes);
}

bool decode_animation_settings(std::span<const std::uint8_t> in, AnimationSettings& s) {
  // Short input is refused before any field of `s` is changed; bytes beyond the block are ignored.
  if (in.size() < kAnimationSettingsSize) return false;
  platform::core::ByteReader r(in.first(kAnimationSettingsSize));
  s.settingsSize = r.u32();
  s.frameCount = r.i32();
  s.bounce = r.i32();
  s.reservedCount = r.i32();
  s.reservedFlag = r.i32();
  s.currentKeyFrame = r.i32();
  s.lastFrameUnset = r.i32();
  return r.ok();
}

}  // namespace editor
