// Windows, message boxes and their constants as the system's code sees them. A window is an opaque handle
// (the toolkit's window object behind it); what can be done with one goes through WindowSystem, which the
// wx adapter implements and tests replace with platform/win/k32comm/recording_window_system.h.
#pragma once

#include <string>

#include "platform/win/win_types.h"

using HWND = void*;

// Message box styles and answers (the platform's values; hosts and stored settings rely on them).
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace platform::win {

// The toolkit services behind window handles. Coordinates are screen pixels.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual bool enable_window(HWND window, bool enable) = 0;
  virtual bool is_window_enabled(HWND window) = 0;
  virtual bool get_window_rect(HWND window, RECT& rect) = 0;
  // The usable area of the display that shows the window (the whole screen for none).
  virtual bool get_work_area(HWND window, RECT& rect) = 0;
  virtual bool move_window(HWND window, LONG x, LONG y) = 0;
  // A modal box; gives the button pressed (IDOK, IDYES, ...) or 0 when no box could be shown.
  virtual int message_box(HWND owner, const std::string& text, const std::string& caption, UINT style) = 0;
};

}  // namespace platform::win
