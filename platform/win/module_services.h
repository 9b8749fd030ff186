// Modules: a library's or the program's own file, loading a shared library and binding its entry points by
// name or by ordinal (through the library's KxOrdinalTable). A module's instance is its own address:
// KX_THIS_MODULE in the module's code. Loading binds immediately (RTLD_NOW), so a missing entry point of a
// library it needs stops the load.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/ordinal_table.h"
#include "platform/win/win_types.h"

extern "C" {
extern void* __dso_handle __attribute__((__visibility__("hidden")));
}
#define KX_THIS_MODULE (static_cast<const void*>(&__dso_handle))

using HINSTANCE = const void*;
using HMODULE = void*;
using FARPROC = KxOrdinalFunction;

namespace platform::win {

// The path of the file that holds `instance` (any address inside a module); for the program itself, or for
// nullptr, the executable's path from /proc/self/exe. Empty when unknown.
std::string module_file_name(HINSTANCE instance);
std::string executable_path();
// GetModuleFileNameA: copies at most size - 1 bytes and gives the length copied.
DWORD GetModuleFileNameA(HINSTANCE instance, char* buffer, DWORD size);
// The folder of a module's file, with a trailing '/'.
std::string module_directory(HINSTANCE instance);

// dlopen with immediate binding, local symbols. nullptr on failure (last_module_error() says why), also when
// the library exports "kx_process_attach" (int(), its set-up at load) and that answers 0.
HMODULE LoadLibraryA(const char* path);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, const char* name);
// Binding by ordinal through the module's ordinal table; nullptr when it has no table or no such ordinal.
FARPROC GetProcAddressOrdinal(HMODULE module, std::uint32_t ordinal);
// The module's ordinal table, or nullptr.
const KxOrdinalTable* module_ordinal_table(HMODULE module);
std::string last_module_error();

}  // namespace platform::win
