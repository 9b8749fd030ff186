// The stored layouts of the title records, one function each, run by their writers and readers alike:
// HsbColor (12 bytes), TitleLight (44), the ImageBuffer header (24) and TitleRecord (840). The preset items
// hold the same fields and use the same layouts. See platform/core/stored_layout.h.
#pragma once

#include "platform/core/stored_layout.h"
#include "title/title_record.h"

namespace title {

using platform::core::Stored;

template <class Fields>
void stored_layout(Fields& f, Stored<HsbColor> auto& c) {
  f(c.hue);
  f(c.saturation);
  f(c.brightness);
}

template <class Fields>
void stored_layout(Fields& f, Stored<TitleLight> auto& l) {
  f(l.on);
  f(l.color);
  f(l.type);
  f(l.position);
  f(l.angles);
}

// The header alone: read into a record that holds no pixels. The pointer word is 0 in a file, where it
// could hold no address.
template <class Fields>
void stored_layout(Fields& f, Stored<ImageBuffer> auto& h) {
  f(h.tag);
  f(h.bitsPerPixel);
  f(h.width);
  f(h.height);
  f(h.stride);
  f.pad(4);
}

template <class Fields>
void stored_layout(Fields& f, Stored<TitleRecord> auto& r) {
  f(r.recordSize);
  f(r.charCount);
  f(r.chars);
  f(r.faceName);
  f(r.style);
  f.pad(4);  // alignment before the first double
  f(r.titleSize);
  f(r.spacing);
  f(r.curveSteps);
  f(r.lineSteps);
  f(r.extrusion);
  f(r.bevelBorder);
  f(r.bevelDepth);
  f(r.roundSteps);
  f.pad(4);
  f(r.insetFraction);
  f(r.renderFlags);
  f.pad(4);
  f(r.creaseSharp);
  f(r.creaseSmooth);
  f(r.edgeStyle);
  f(r.shininess);
  f(r.surfaceColor);
  f(r.transparency);
  f(r.specularColor);
  f(r.position);
  f(r.orientation);
  f(r.backgroundColor);
  f(r.backgroundImageOn);
  f(r.lights);
  f(r.currentLight);
  f(r.legacyAmbient);
  f(r.cameraParamA);
  f(r.cameraParamB);
  f(r.cameraZ);
  f(r.fieldOfView);
  f(r.textureState);
  f(r.texture);
  f(r.scale);
  f.pad(4);
  f(r.bevelIntensity);
  f(r.ambientColor);
  f.pad(68);
  f(r.backgroundImage);
  f.pad(96);
  f(r.extentX);
  f(r.extentY);
  f(r.wrapOrigin);
  f(r.wrapAngles);
  f(r.textureOrigin);
  f(r.textureScale);
}

}  // namespace title
