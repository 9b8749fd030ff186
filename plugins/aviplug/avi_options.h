// The save options of the AVI plug-in: the persistent option set with its keys, defaults and ranges
// ("Active_%s_AVI", "%s_%s_AVI"), and the option block hung on a save job (KvSaveInfo::options) with the
// output-format pair and the chosen audio format beside it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/bitmap_info.h"
#include "platform/win/global_memory.h"
#include "plugins/vio_contract.h"
#include "plugins/vio_support/plugin_basics.h"

namespace aviplug {

// Target drive presets 1 to 11 and their data rates (KB per second); 0 is "user defined".
constexpr int kDrivePresetRates[12] = {0, 800, 700, 600, 500, 400, 300, 150, 600, 450, 300, 150};

struct OptionSet {
  int target_drive = 0;     // 0 to 11
  int data_rate = 300;      // 50 to 32767 KB per second
  int check_data_rate = 0;  // 0 to 1
  int tolerance = 0;        // 0 to 99 percent
  int interleave = 0;       // 0 to 1
  int pack_audio = 1;       // 1 to 30 frames per audio chunk
  int pad_frame = 0;        // 0 to 1
  std::string codec;        // FOURCC text, "" none
  int quality = 100;        // 1 to 100
  int key_frame = 15;       // 1 to 999
  int out_bits = 0;         // 0 to 2
  int use_comm_pal = 1;     // 0 to 1
  int comm_pal = 0;         // 0 to 4
  std::string custom_pal_file;
};

std::string active_section(const std::string& program);
std::string named_section(const std::string& set, const std::string& program);
OptionSet read_option_set(const std::string& section);
// Writes every key but Tolerance unless `with_tolerance`; gives the result of the last write.
std::int32_t write_option_set(const std::string& section, const OptionSet& o, bool with_tolerance);

// Output format and the format of the frames asked from the host (the 2400-byte block).
struct FormatPair {
  BITMAPINFO output;
  BITMAPINFO wanted;
};
static_assert(sizeof(FormatPair) <= 2400);
constexpr std::size_t kFormatPairBytes = 2400;

// The option block (a moveable global block of 1072 bytes owned by the plug-in).
struct KvSaveOptions {
  std::uint32_t fourcc;
  HGLOBAL format_pair;
  HGLOBAL audio_format;  // WAVEFORMATEX as stored and its extra bytes
  std::int16_t target_drive;
  std::uint8_t check_data_rate;
  std::uint16_t data_rate;
  std::uint16_t tolerance;
  std::uint8_t interleave;
  std::uint16_t pack_audio;
  std::uint8_t pad_frame;
  char custom_pal_file[260];
  std::int16_t combo;
  std::int16_t data_type;
  std::int16_t out_depth;
  std::int16_t quality;
  std::int16_t key_frame;
  std::int32_t use_comm_pal;
  std::int16_t comm_pal;
  std::uint8_t page_flag;
};
constexpr std::size_t kSaveOptionsBytes = 1072;
static_assert(sizeof(KvSaveOptions) <= kSaveOptionsBytes);

using platform::win::Locked;
using vio_support::host_settings_of;
using vio_support::HostSettings;

OptionSet options_of_block(const KvSaveOptions& b);
// The persistent values of a set into a block (combo index from the codec table, output depth).
void store_in_block(const OptionSet& o, KvSaveOptions& b);

// The header of a frame format: width, height, depth, planes 1, 8 bits: 256 colours, image size filled.
BITMAPINFOHEADER frame_header(int width, int height, int depth);

std::int32_t get_save_option_info(vio::KvSaveInfo* job);
std::int32_t free_save_option_info(vio::KvSaveInfo* job);
std::int32_t set_active_option(const char* path, const char* set_name, const char* program_name);
std::int32_t get_active_option(const char* path, const char* set_name, const char* program_name);
std::int32_t set_save_active_option(const char* program_name, vio::KvSaveInfo* job);
std::int32_t check_data(vio::KvSaveInfo* job, std::int32_t query, std::int32_t width, std::int32_t height);
// Whether compressor `fourcc` compresses frames of this size and depth.
bool compressor_takes(std::uint32_t fourcc, int width, int height, int depth);

}  // namespace aviplug
