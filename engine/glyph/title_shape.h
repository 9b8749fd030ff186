// Sets a character's shape from a title record before it is built: subdivisions, size, spacing, edge style,
// the four factors (tenths of the cell height), inset fraction, face and style. The title-mesh layout calls it
// for every cell; benchmarks and tools that build characters without a renderer call it too.
#pragma once

#include "engine/glyph/d3d_font.h"
#include "title/title_record.h"

namespace engine::glyph {

void apply_title_shape(CD3DFont& ch, const title::TitleRecord& record);

}  // namespace engine::glyph
