// Key frames: which attributes both key frames of a title share, the difference mask that says what
// differs between them (the renderer applies the same mask), and the interpolation of every attribute into
// the document's working record, frame by frame. Owned by the document; the Animation preset folder keeps
// an unbound one for its previews.
//
//   KeyFrameInterpolator k(&settings, &first, &last, &working);
//   std::int32_t mask = k.ComputeDifference();
//   for (int f = 0; f < settings.frameCount; ++f) { k.InterpolateFrame(f); /* render `working` */ }
#pragma once

#include <cstdint>

#include "editor/document/animation_settings.h"
#include "title/key_frame_difference.h"
#include "title/title_record.h"

namespace editor {

using namespace title::key_frame;

// Remainder of d modulo a full turn is within 0.0001 of 0 or of a full turn, on either side.
bool IsWholeTurn(double d);

class KeyFrameInterpolator {
 public:
  KeyFrameInterpolator() = default;
  KeyFrameInterpolator(const AnimationSettings* settings, const title::TitleRecord* first,
                       const title::TitleRecord* last, title::TitleRecord* working)
      : settings(settings), first(first), last(last), working(working) {}

  const AnimationSettings* settings = nullptr;
  const title::TitleRecord* first = nullptr;
  const title::TitleRecord* last = nullptr;
  title::TitleRecord* working = nullptr;
  std::int32_t difference = 0;

  std::int32_t ComputeDifference();
  // Fills `working` for frame 0 .. frameCount - 1 for every group set in `difference`.
  void InterpolateFrame(std::int32_t frame);

  // Copies the shared attributes; with moveImages the two image headers (and their pixels) change owner
  // from source to target.
  static void CopySharedAttributes(title::TitleRecord& target, title::TitleRecord& source, bool moveImages);
  // Copies the field sets that an Animation preset carries for the difference bits in `mask`.
  static void CopyAttributeGroups(title::TitleRecord& target, const title::TitleRecord& source, std::int32_t mask);
};

}  // namespace editor
