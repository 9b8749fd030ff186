// Sets a character's shape from a title record, as the title-mesh layout does before building: subdivisions,
// size, spacing, edge style, the four factors (tenths of the cell height), inset fraction, face and style.
#pragma once

#include "engine/glyph/d3d_font.h"
#include "title/title_record.h"

namespace engine::glyph {

void apply_title_shape(CD3DFont& ch, const title::TitleRecord& record);

}  // namespace engine::glyph
