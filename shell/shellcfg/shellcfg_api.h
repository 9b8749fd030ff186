// Entry points of libshellcfg.so as host programs call them (by name, or by ordinal through the library's
// ordinal table: 2, 3, 5 to 13), and the host side of the menu protocol. The first argument of most entry
// points is the caller's instance (KX_THIS_MODULE of the calling module), whose version block is read.
#pragma once

#include <cstdint>

#include "platform/win/module_services.h"
#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

// Window messages the library's procedures answer (the platform's values).
constexpr UINT kWmDestroy = 0x0002;
constexpr UINT kWmPaint = 0x000F;
constexpr UINT kWmSysColorChange = 0x0015;
constexpr UINT kWmSettingChange = 0x001A;
constexpr UINT kWmInitDialog = 0x0110;
constexpr UINT kWmCommand = 0x0111;
constexpr UINT kWmSysCommand = 0x0112;
constexpr UINT kWmTimer = 0x0113;
constexpr UINT kWmMenuChar = 0x0120;
constexpr UINT kWmMenuSelect = 0x011F;
constexpr UINT kWmPaletteChanged = 0x0311;
// This port's stand-in for the platform's modal dialog call: AgreementDlgProc(owner, kShellcfgRunDialog,
// 0, 0) runs dialog 100 owned by `owner` and gives 1 (Agree) or 2 (Cancel).
constexpr UINT kShellcfgRunDialog = 0x8001;

// A host without a menu bar offers its menus when the library asks (message 0x0629): the library sends a
// wxCommandEvent of type kShellcfgHostMenusEvent to the host window with a ShellcfgHostMenus as client
// data; the host fills at most ten wxMenu pointers and the count and sets the event's int to 1.
constexpr int kShellcfgHostMenusEvent = 0x100629;
struct ShellcfgHostMenus {
  std::uint32_t count = 0;
  void* menus[10] = {};
};

extern "C" {
// Type 1 copies the text (at most 260 bytes with its terminator), type 2 stores its decimal value as int32.
DWORD klcGetVERSIONINFO(HINSTANCE instance, const char* name, void* output, int type, int quiet);
LONG klcGetInfo(HINSTANCE instance, int code, void* output);
// host_menu: the host frame's wxMenuBar, or a wxMenu of a host without a menu bar. Gives the "&Switch" wxMenu.
void* klcAppendPalsMenu(HINSTANCE instance, HWND host, void* host_menu);
std::intptr_t cfgDrawMenuHookProc(HWND window, UINT message, std::uintptr_t wparam, std::intptr_t lparam);
BOOL klcPalsExec(HINSTANCE instance, UINT id);
HWND klcDispLogo(HINSTANCE instance, const RECT* area);
std::intptr_t LogoWndProc(HWND window, UINT message, std::uintptr_t wparam, std::intptr_t lparam);
BOOL klcAboutPals(HINSTANCE instance, HWND owner);
int klcGetHint(std::uintptr_t wparam, std::intptr_t unused, char* buffer, int size);
std::intptr_t AgreementDlgProc(HWND dialog, UINT message, std::uintptr_t wparam, std::intptr_t lparam);
DWORD EditStreamCallback(std::uintptr_t cookie, unsigned char* buffer, LONG count, LONG* copied);
}
