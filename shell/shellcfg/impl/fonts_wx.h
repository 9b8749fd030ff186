// LOGFONT records turned into toolkit fonts for the library's windows.
#pragma once

#include "platform/win/logfont_wx.h"

namespace shellcfg {

// The library's fonts name their faces; 13 pixels is the line of one that gives no height.
inline wxFont font_from_logfont(const LOGFONTA& f) { return platform::win::FontOfLogFont(f, 13); }

}  // namespace shellcfg
