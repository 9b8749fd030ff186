// The host's callbacks into the gallery library: one global procedure, item procedures per item type
// (32 slots chosen by the type's highest bit), file-type texts per slot and the sort keys. Process-wide,
// called on the host's user-interface thread only.
//
// On this platform the callback's param and p1 are pointer-sized, since they carry folder and item
// addresses; the codes and their meaning are unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "gallery/store/gallery_api.h"

using TwGlobalProc = int (*)(DWORD code, std::uintptr_t param, std::intptr_t p1, void* p2);
using TwItemProc = int (*)(DWORD code, std::uintptr_t param, std::intptr_t item, void* folder);

// Global callback codes.
constexpr DWORD kTwSortCompare = 0x200;
constexpr DWORD kTwEnumItem = 0x1000;
constexpr DWORD kTwEnumFolder = 0x2000;
constexpr DWORD kTwItemCopied = 0x10000;
constexpr DWORD kTwModal = 0x800000;

extern "C" {
KX_GALWIN_API void RegisterGlobalProc(TwGlobalProc proc);
KX_GALWIN_API int RegisterItemProc(DWORD type, TwItemProc proc);
KX_GALWIN_API int UnregisterItemProc(DWORD type);
}
KX_GALWIN_API int RegisterFileType(DWORD type, const std::string& text);
KX_GALWIN_API int AddKey(const std::string& name);
class CKFolder;
// Appends the registered file-type texts of the folder's adopted types (slots 0 to 31 in order) to a
// file dialog filter; answers how many were appended.
KX_GALWIN_API int BuildFileTypeFilter(CKFolder* folder, std::string& filter);
KX_GALWIN_API void DeleteKey(int id);

namespace gallery {

// Slot of an item type: the index of its highest set bit (0 for type 1), -1 for type 0.
int item_proc_slot(DWORD type);
TwItemProc GetItemProc(DWORD type);
TwGlobalProc global_proc();
const std::string& file_type_text(int slot);
// Name of a sort key, empty when unknown or deleted.
std::string sort_key_name(int id);
// The highest key id handed out so far (-1 before the first).
int last_sort_key();
// Forgets every key (a new document registers the built-in ones again).
void reset_sort_keys();
// Tells the host that a modal box begins (1) or ends (0).
void NotifyHostModal(int begin);

}  // namespace gallery
