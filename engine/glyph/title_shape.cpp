#include "engine/glyph/title_shape.h"

#include <cstring>

namespace engine::glyph {

void apply_title_shape(CD3DFont& ch, const title::TitleRecord& r) {
  ch.curveSteps = r.curveSteps;
  ch.lineSteps = r.lineSteps;
  ch.roundSteps = r.roundSteps;
  ch.size = r.titleSize;
  ch.spacing = r.spacing;
  ch.edgeStyle = r.edgeStyle;
  ch.extrusionFactor = r.extrusion * 0.1;
  ch.bevelDepthFactor = r.bevelDepth * 0.1;
  ch.bevelBorderFactor = r.bevelBorder * 0.1;
  ch.outwardPushFactor = r.bevelIntensity * 0.1;
  ch.insetFraction = r.insetFraction;
  ch.logFont.lfFaceName.fill(0);
  std::size_t n = strnlen(r.faceName.data(), r.faceName.size());
  if (n >= ch.logFont.lfFaceName.size()) n = ch.logFont.lfFaceName.size() - 1;
  std::memcpy(ch.logFont.lfFaceName.data(), r.faceName.data(), n);
  ch.logFont.lfWeight = (r.style == 1 || r.style == 3) ? 700 : 400;
  ch.logFont.lfItalic = (r.style == 2 || r.style == 3) ? 1 : 0;
}

}  // namespace engine::glyph
