// The clock the splash window reads; tests install a fake one to close a splash without waiting.
#pragma once

#include "platform/win/win_window.h"
#include "shell/shellcfg/core/splash_logic.h"

namespace shellcfg {

// nullptr restores the steady clock.
void set_splash_clock(SplashClock* clock);
SplashClock& splash_clock();
// The splash window on screen, or nullptr.
HWND current_splash();

}  // namespace shellcfg
