// The window helper service that aviplug and galwin call around their modal boxes and dialogs, so that
// the window behind a box takes no input while the box is open. Part of libk32Comm.so.
#pragma once

#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

// enable 1 enables the window, 0 disables it; gives 1 when the window system did it.
BOOL vhEnableWindow(HWND window, BOOL enable);
