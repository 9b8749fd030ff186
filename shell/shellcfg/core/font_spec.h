// Font specifications: the string-table texts "face, points, pitch-and-family, N|B, charset" that give the
// product family's interface fonts, turned into the 60-byte LOGFONT hosts receive (klcGetInfo code 200).
#pragma once

#include <string_view>

#include "platform/win/win_records.h"

namespace shellcfg {

// Height = points * pixels_per_inch / -72 in integer arithmetic, so 8 points at 96 dpi give -10.
LOGFONTA font_from_spec(std::string_view spec, int pixels_per_inch);

}  // namespace shellcfg
