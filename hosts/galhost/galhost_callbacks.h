// What galhost answers when the gallery library calls it back: the global callback and the item
// procedure of every item type it adds. Each call is written as one line on the output set here:
//   callback 0x400000 file="/home/me/sunset.bmp" folder="\Trips" answer=1
//   item-proc 0x10 name="sunset" number=3 folder="\Trips"
// A file dropped on a folder of the Treasure window becomes a file item there (a BMP file's picture
// as its thumbnail, the library's description of the file); any other file is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "gallery/galwin.h"

namespace galhost {

// Where the calls are written (null: nowhere), and what runs when the Treasure window was closed.
void set_callback_output(std::ostream* out);
void set_window_closed_action(std::function<void()> action);

int global_callback(DWORD code, std::uintptr_t param, std::intptr_t p1, void* p2);
int item_procedure(DWORD code, std::uintptr_t param, std::intptr_t item, void* folder);
// The item procedure in `type`'s slot, unless the slot holds one already.
void register_item_type(DWORD type);
// For every item type of the document's galleries.
void register_item_types_in_document();

// The file as a file item of the current gallery's folder at `folder_path`; false with `error` when the
// file cannot be taken.
bool import_file(const std::string& file, const std::string& folder_path, std::string& error);

// Adds an item as AddItem does (AddItemEx with `batch`); on failure the item is deleted and `error` says
// why, with the reason the library recorded when it gave one.
bool add_item(DWORD handle, const std::string& folder_path, CKItem* item, bool batch, std::string& error);

}  // namespace galhost
