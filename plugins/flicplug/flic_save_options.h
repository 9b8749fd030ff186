// The save options of the FLIC plug-in: the option block hung on a save job (KvSaveInfo::options), the
// output-format pair beside it, and the option sets in the settings file ("Active_%s_FLC", "%s_%s_FLC").
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/bitmap_info.h"
#include "platform/win/global_memory.h"
#include "plugins/vio_contract.h"
#include "plugins/vio_support/plugin_basics.h"

namespace flicplug {

constexpr std::int16_t kChoiceOptimized = 3;
constexpr std::int16_t kChoiceFile = 4;

// Output frame format and the format of the frames asked from the host.
struct FlcFormatPair {
  BITMAPINFO output;
  BITMAPINFO wanted;
};

// The plug-in's option block: a moveable global block, owned by the plug-in, freed by FreeSaveOptionInfo.
struct FlcSaveOptions {
  std::uint8_t flic_header[128];
  HGLOBAL format_pair;              // FlcFormatPair
  std::int32_t use_common_palette;  // 0 or 1
  std::int16_t palette_choice;      // 0 to 4
  char custom_palette_file[260];
};

// The three persistent options.
struct PaletteOptions {
  std::int32_t use_common_palette = 1;
  std::int16_t palette_choice = 0;
  std::string custom_palette_file;
};

using platform::win::Locked;
using vio_support::host_settings_of;
using vio_support::HostSettings;

// "Active_%s_FLC" with the program name, and "%s_%s_FLC" with set and program.
std::string active_section(const std::string& program);
std::string named_section(const std::string& set, const std::string& program);

// Reads the options of a section of the current settings file, clamped into their ranges.
PaletteOptions read_options(const std::string& section);
// Writes the three keys ("%d" for the integers); gives the result of the last write.
std::int32_t write_options(const std::string& section, const PaletteOptions& options);

PaletteOptions options_of_block(const FlcSaveOptions& block);
void store_in_block(const PaletteOptions& options, FlcSaveOptions& block);

// The undo copy of the option block kept for the property page.
FlcSaveOptions& page_undo_copy();

}  // namespace flicplug
