// LOGFONT records turned into toolkit fonts, and the screen's resolution, for the library's windows.
#pragma once

#include <wx/font.h>

#include "platform/win/win_records.h"

namespace shellcfg {

// A negative height is the character height (the em) in pixels, a positive one the cell height; the face
// falls back to the toolkit's choice when the named one is not installed.
wxFont font_from_logfont(const LOGFONTA& f);

}  // namespace shellcfg
