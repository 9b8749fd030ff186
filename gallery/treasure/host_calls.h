// What the Treasure window asks of its host: the global callback codes it sends (the store's own codes are
// in gallery/store/host_callbacks.h), the ranges of the host's own menu commands, and files dropped on a
// folder, which only the host can turn into items.
#pragma once

#include <string>
#include <vector>

#include "gallery/store/host_callbacks.h"
#include "gallery/treasure/command_ids.h"

class CKFolder;

namespace treasure {

constexpr DWORD kTwItemMenu = 0x40;     // param the menu, p1 the folder, p2 the single selected item
constexpr DWORD kTwFolderMenu = 0x80;   // param the menu, p1 the folder
constexpr DWORD kTwSortBegins = 0x400;  // param the key ids, p1 their count
constexpr DWORD kTwSortEnds = 0x800;
constexpr DWORD kTwFolderCreated = 0x4000;  // param the parent, p1 the new folder
constexpr DWORD kTwWindowClosed = 0x8000;
constexpr DWORD kTwItemsDeleted = 0x20000;        // param the host ids, p1 their count
constexpr DWORD kTwToolBarMenu = 0x40000;         // p1 the address of the screen point
constexpr DWORD kTwFolderCommand = 0x80000;       // param the command id, p1 the folder
constexpr DWORD kTwItemCommand = 0x100000;        // param the command id, p1 the folder, p2 the single item
constexpr DWORD kTwFileDropped = 0x400000;        // param the file name, p1 the folder path; non-zero: imported
constexpr DWORD kTwAnnotationEdited = 0x1000000;  // param the item, p1 its host id

// Calls the host's global callback when one is registered; 0 otherwise.
int CallHost(DWORD code, std::uintptr_t param = 0, std::intptr_t p1 = 0, void* p2 = nullptr);

class UiServices;
// One dropped file offered to the host for the folder at `folder_path`: whether the host imported it
// (never without a callback or for an empty path).
bool ImportDroppedFile(const std::string& file, const std::string& folder_path);
// Every file offered in turn; each refused one is reported with its name once the drop is over. Answers
// how many were taken.
int ImportDroppedFiles(const std::vector<std::string>& files, CKFolder* folder, UiServices& ui);

}  // namespace treasure
