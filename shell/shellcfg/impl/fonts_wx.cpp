/*
 * Answers the library's screen resolution query from the platform layer.
 */
#include "platform/win/logfont_wx.h"
#include "shell/shellcfg/impl/shellcfg_state.h"

namespace shellcfg {

int screen_pixels_per_inch() { return platform::win::ScreenPixelsPerInch(); }

}  // namespace shellcfg
