/*
 * Turns a null window away, then lets the current window system decide.
 */
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/winaid.h"

BOOL vhEnableWindow(HWND window, BOOL enable) {
  if (window == nullptr) return kFalse;
  return platform::win::window_system().enable_window(window, enable != 0) ? kTrue : kFalse;
}
