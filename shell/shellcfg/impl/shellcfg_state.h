// Process-wide state of the library (one copy per process, used from the host's user-interface thread):
// the sibling-section name cache, the menu entries and the hooked host window, and helpers shared by the
// entry points.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win/module_services.h"
#include "platform/win/win_window.h"
#include "shell/shellcfg/core/product_info.h"
#include "shell/shellcfg/core/program_list.h"

namespace shellcfg {

struct LibraryState {
  int version_class = 5;                    // later NT family: what this port reports
  std::optional<std::string> section_name;  // "IAC_<suffix>", built on the first request
  std::vector<ProgramEntry> entries;        // the sibling menu, built by the first klcAppendPalsMenu
  void* popup = nullptr;                    // the popup built or rebuilt last (a wxMenu)
  HWND host = nullptr;                      // the hooked host window
  int item_height = 0;                      // h: the menu font's height plus external leading
};

LibraryState& state();

// The version block of the module holding `instance`, and its file name.
struct ModuleBlock {
  std::string file;
  std::optional<std::vector<std::uint8_t>> block;
};
ModuleBlock module_version_block(HINSTANCE instance);

// The screen's logical pixels per inch (96 without a display).
int screen_pixels_per_inch();

// Fills the record for `instance`, showing 22000 on failure; false then (the record is zeroed).
bool fill_product_info(HINSTANCE instance, ProductInfoRecord& record);

// The sibling section for `instance` (cached for the process).
const std::string& section_name_for(HINSTANCE instance);

// Key/value list of a section of a list file in the settings folder, in file order.
KeyValueList read_program_list(const std::string& file, const std::string& section);

// Tears down the menu hook and entries (library end).
void release_sibling_menu();

}  // namespace shellcfg
