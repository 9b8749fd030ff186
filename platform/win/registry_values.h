// Registry values of this port: a small key store under the settings root, one INI file per root key
// ("registry_HKLM.ini"), a key path as its section and each value as "name=dword:%08x" or "name=sz:text".
// The private profile layer does the locking and the replace-by-rename, so several processes share it.
//
//   HKEY k; RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Tool", &k);
//   DWORD one = 1; RegSetValueExA(k, "Switch", REG_DWORD, &one, 4); RegCloseKey(k);
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win_types.h"

namespace platform::win {

using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_INVALID_PARAMETER = 87;

// Opens (creating when needed) a key under a root key. Keys are closed with RegCloseKey.
LONG RegCreateKeyExA(HKEY root, const char* subkey, HKEY* key);
// Opens an existing key: ERROR_FILE_NOT_FOUND when it has no value yet.
LONG RegOpenKeyExA(HKEY root, const char* subkey, HKEY* key);
LONG RegCloseKey(HKEY key);
// REG_DWORD (4 bytes) and REG_SZ (text up to its terminator) values.
LONG RegSetValueExA(HKEY key, const char* name, DWORD type, const void* data, DWORD size);
// `size` in: the buffer's size; out: the bytes of the value (ERROR_MORE_DATA when the buffer is too small).
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* type, void* data, DWORD* size);

}  // namespace platform::win
