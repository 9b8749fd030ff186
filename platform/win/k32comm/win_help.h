// The help service: records each request (what tests and hosts can check) and opens an HTML help file
// beside the named help file when there is one ("VIO.HLP" -> "VIO.html" or "VIO.htm", any case).
// Part of libk32Comm.so.
#pragma once

#include <optional>
#include <string>

#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;

struct WinHelpRequest {
  HWND window = nullptr;
  std::string file;  // as passed, window suffix (">D") included
  UINT command = 0;
  DWORD data = 0;
};

BOOL WinHelpA(HWND window, const char* file, UINT command, DWORD data);
// Whether a request for this help file shows anything here: an HTML file lies beside it.
bool help_has_viewer(const char* file);
std::optional<WinHelpRequest> last_help_request();
void clear_help_requests();
