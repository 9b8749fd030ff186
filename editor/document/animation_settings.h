// AnimationSettings: the 144-byte block of a title document that says how its two key frames animate
// (frame count, ping mode, which key frame is edited). Stored in the title file after its size word.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace editor {

constexpr std::uint32_t kAnimationSettingsSize = 144;
constexpr std::int32_t kMinFrameCount = 2;
constexpr std::int32_t kMaxFrameCount = 32767;

struct AnimationSettings {
  std::uint32_t settingsSize = 0;  // 144; 0 marks a document read from the older file form
  std::int32_t frameCount = 0;
  std::int32_t bounce = 0;           // 1: "Ping Mode", forward then backward
  std::int32_t reservedCount = 0;    // written as 10, never read
  std::int32_t reservedFlag = 0;     // written as 1, never read
  std::int32_t currentKeyFrame = 0;  // 0 first, 1 last
  std::int32_t lastFrameUnset = 0;   // 1: the last key frame starts as a copy of the first when first shown
  friend bool operator==(const AnimationSettings&, const AnimationSettings&) = default;
};

// 144 bytes: the seven fields, then 116 reserved zero bytes.
void encode_animation_settings(std::vector<std::uint8_t>& out, const AnimationSettings& s);
// False on fewer than 144 bytes; the fields are taken as they are (the document checks them).
bool decode_animation_settings(std::span<const std::uint8_t> in, AnimationSettings& s);

}  // namespace editor
