// The common utility services that About, PAL, jpegfio, aviplug, flicplug and galwin link against
// (libk32Comm.so, one copy per process): the recorded last failure of a library for its host, the message
// box that can show it, centring a window, and small path helpers. Windows and boxes go through the
// process's WindowSystem: the wx one by default once a wx application exists, a fake in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

// The recorded failure: what the failing library handed over, the text as its own copy.
struct DllErrorInfo {
  bool has_text = false;
  std::string text;
  LONG error = 0;
  LONG flag = 0;  // 0 video libraries and PAL, 1 the FIO plug-in, 2 the gallery
  LONG module = 0;
  LONG step = 0;         // the place's hundreds
  LONG point = 0;        // the place's rest
  int system_error = 0;  // errno of the system call behind the failure (a full disk...), 0 when not known
};

// text may be null (no text); the text is copied at once.
void c32SetDLLErrInfo(const char* text, LONG error, LONG flag, LONG module, LONG step, LONG point);
void c32ResetDLLErrInfo();
// Adds the system's reason (an errno value) to the failure recorded last, so that a host can name the cause;
// nothing when no failure is recorded or `system_error` is 0.
void c32SetDLLErrCause(int system_error);
// The recorded failure, or nothing when none is recorded (never set, or reset).
std::optional<DllErrorInfo> c32GetDLLErrInfo();

// The request of c32ShowMb.
struct C32MbRequest {
  HWND owner = nullptr;
  const char* caption = nullptr;
  UINT style = MB_OK;
  const char* text = nullptr;  // or null
  LONG module = 0;
  LONG step = 0;
  LONG point = 0;
  LONG shows_error = 0;  // 1: the box shows the recorded failure below the text
};
// Shows the box and gives the button pressed (IDYES is 6), 0 when no box could be shown.
int c32ShowMb(const C32MbRequest* request);
// The text c32ShowMb shows for a request (the request's text, then the recorded failure when asked for).
std::string c32MbText(const C32MbRequest& request);

// Mode 1 centres `window` on `reference` (on the screen when reference is null), kept inside the work area.
// Other modes leave the window where it is.
void k32MoveWindow(HWND window, HWND reference, LONG mode);

// Splits a path at its last '/' or '\': the file name, and the folder with its trailing separator.
// Either output may be null.
void kfdSplitPathname(std::string_view path, std::string* file_name, std::string* directory);
// Appends a separator when the path does not end with '/' or '\'. This port appends '/'.
void kfdAddSlash(std::string& path);
// Removes every blank (space and tab) in place.
void kfdRemoveBlanks(std::string& text);
// Free bytes for this user on the file system that holds the path (its nearest existing folder); 0 on failure.
std::uint64_t kfdGetDiskFreeSpace(std::string_view path);

namespace platform::win {
// Installs the window services for this process (tests install a fake); nullptr restores the default.
void set_window_system(WindowSystem* system);
WindowSystem& window_system();
}  // namespace platform::win
