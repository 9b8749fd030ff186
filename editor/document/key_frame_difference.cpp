// The key-frame difference mask and the shared-attribute copies.
#include <cmath>
#include <numbers>

#include "editor/document/key_frame_fields.h"
#include "editor/document/key_frame_interpolator.h"

namespace editor {

using title::TitleRecord;

// fmod keeps the sign of d, so fabs folds both directions together. A difference of -6.2831 gives
// 6.2831, which is within 0.0001 of a full turn and counts as whole.
bool IsWholeTurn(double d) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  constexpr double kTolerance = 0.0001;
  double r = std::fabs(std::fmod(d, kTurn));
  return r <= kTolerance || r >= kTurn - kTolerance;
}

// Collects the difference bits in `mask` and, separately, whether the two ends look different;
// `first` and `last` must be set. The result is also stored in `difference`, which
// InterpolateFrame reads, so call this again after either key frame changes.
std::int32_t KeyFrameInterpolator::ComputeDifference() {
  const TitleRecord& a = *first;
  const TitleRecord& b = *last;
  std::uint32_t mask = 0;
  bool distinct = false;
  auto turns = [&](float x, float y) {
    if (!IsWholeTurn(double(x) - double(y))) distinct = true;
  };
  std::apply([&](const auto&... row) { ((row.same(a, b) ? void() : void(mask |= row.keyFrame)), ...); },
             title::kKeyFrameRows);
  // Orientations a whole turn apart still set their bit, so the spin is interpolated, but they do
  // not make the ends distinct.
  if (mask & kDiffOrientation)
    for (int i = 0; i < 3; ++i) turns(a.orientation[i], b.orientation[i]);
  for (int i = 0; i < 4; ++i) {
    const title::TitleLight& la = a.lights[i];
    const title::TitleLight& lb = b.lights[i];
    // Whether a light is on, and its type, are read from the first key frame alone, as both frames
    // share them.
    if (!la.on) continue;
    if (la.color != lb.color) {
      mask |= kDiffLightColour << i;
      distinct = true;
    }
    // A light of nonzero type is compared by position, one of type 0 by its two angles;
    // InterpolateFrame makes the same choice.
    if (la.type != 0) {
      if (la.position != lb.position) {
        mask |= kDiffLightPlacement << i;
        distinct = true;
      }
    } else if (la.angles[0] != lb.angles[0] || la.angles[1] != lb.angles[1]) {
      mask |= kDiffLightPlacement << i;
      turns(la.angles[0], lb.angles[0]);
      turns(la.angles[1], lb.angles[1]);
    }
  }
  if (a.texture_applied()) {
    constexpr auto kMoves =
        title::field_group(&TitleRecord::wrapOrigin, &TitleRecord::textureOrigin, &TitleRecord::textureScale);
    // A change of origin or scale makes the ends distinct at once; when the angles alone differ,
    // whole turns are discounted.
    if (!kMoves.same(a, b)) {
      mask |= kDiffTextureWrap;
      distinct = true;
    } else if (a.wrapAngles != b.wrapAngles) {
      mask |= kDiffTextureWrap;
      for (int i = 0; i < 3; ++i) turns(a.wrapAngles[i], b.wrapAngles[i]);
    }
  }
  if (a.backgroundImageOn == 0 && a.backgroundColor != b.backgroundColor) mask |= kDiffBackgroundColour;
  if (mask & kDiffDistinctOnChange) distinct = true;
  // This bit comes last because every test above can still set `distinct`.
  if (distinct) mask |= kDiffDistinctEnds;
  difference = static_cast<std::int32_t>(mask);
  return difference;
}

void KeyFrameInterpolator::CopySharedAttributes(TitleRecord& t, TitleRecord& s, bool moveImages) {
  title::kSharedFields.copy(t, s);
  // Only these two light fields are shared; colour, position and angles stay as the target has
  // them.
  for (int i = 0; i < 4; ++i) {
    t.lights[i].on = s.lights[i].on;
    t.lights[i].type = s.lights[i].type;
  }
  // With source and target the same record, the releases below would drop the images it is meant
  // to keep.
  if (moveImages && &t != &s) {
    t.backgroundImage = s.backgroundImage;
    t.texture = s.texture;
    s.backgroundImage.release();
    s.texture.release();
  }
}

// One matching bit copies its whole set, including fields that do not differ.
void KeyFrameInterpolator::CopyAttributeGroups(TitleRecord& t, const TitleRecord& s, std::int32_t mask) {
  const auto m = static_cast<std::uint32_t>(mask);
  std::apply([&](const auto&... set) { ((m & set.keyFrame ? set.copy(t, s) : void()), ...); }, kAnimatedSets);
}

}  // namespace editor
