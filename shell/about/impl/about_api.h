// Entry points of libAbout.so and liblm_about.so (by name; ordinals 2 and 5, or 2 and 6 in lm_about).
#pragma once

#include "platform/win/win_window.h"

extern "C" {
// 1 when the about box is ready (its picture decoded), 0 otherwise; later calls return 1 at once.
int InitAboutDll();
// Runs the modal about box; the result carries no information.
int ShowAboutBox(HWND owner);
}
