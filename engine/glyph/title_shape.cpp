/*
 * Copies a title record's shape settings into a character, scaling some to tenths and rebuilding
 * its font description from zero.
 */
#include "engine/glyph/title_shape.h"

#include <algorithm>
#include <cstring>

namespace engine::glyph {

void apply_title_shape(CD3DFont& ch, const title::TitleRecord& r) {
  ch.insetFraction = r.insetFraction;
  ch.curveSteps = r.curveSteps;
  ch.lineSteps = r.lineSteps;
  ch.roundSteps = r.roundSteps;
  ch.size = r.titleSize;
  ch.extrusionFactor = r.extrusion * 0.1;
  ch.spacing = r.spacing;
  ch.edgeStyle = r.edgeStyle;
  ch.bevelDepthFactor = r.bevelDepth * 0.1;
  ch.bevelBorderFactor = r.bevelBorder * 0.1;
  ch.outwardPushFactor = r.bevelIntensity * 0.1;
  ch.logFont = LOGFONTA{};
  std::memcpy(ch.logFont.lfFaceName.data(), r.faceName.data(),
              std::min(ch.logFont.lfFaceName.size(), r.faceName.size()));
  // A name that fills the array loses its last byte to the terminator.
  ch.logFont.lfFaceName.back() = 0;
  // Style 1 is bold, 2 italic, 3 both; other values give regular upright.
  ch.logFont.lfWeight = (r.style == 1 || r.style == 3) ? 700 : 400;
  ch.logFont.lfItalic = (r.style == 2 || r.style == 3) ? 1 : 0;
}

}  // namespace engine::glyph
