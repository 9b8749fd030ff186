// The operations behind flicplug's entry points, by format number (0 FLI, 1 FLC, 2 FLX).
#pragma once

#include <cstdint>

#include "plugins/flicplug/codec/flic_format.h"
#include "plugins/vio_contract.h"

namespace flicplug {

using flic::Kind;

std::int32_t get_format_info(Kind kind, vio::KvFormatInfo* info);
std::int32_t check_format(const char* file_name);
// Hangs two global blocks on the record, which free_file_info releases.
std::int32_t get_file_info(vio::KvFileInfo* info);
std::int32_t free_file_info(vio::KvFileInfo* info);
std::int32_t get_preview(vio::KvFileInfo* info, vio::Handle32* dib_out);
std::int32_t get_misc_data(vio::KvFileInfo* info, std::int32_t type, char* buffer, std::int32_t size);
// A handle given out here holds an open file until read_video_end gets it; on failure a non-null
// handle_out is set to 0.
std::int32_t read_video_begin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out);
// The pointer in dib_out leads into the handle's own picture: the next read_video on that handle
// can change its pixels, and read_video_end frees them.
std::int32_t read_video(vio::KvFileInfo* info, std::int32_t frame, const std::uint8_t** dib_out,
                        vio::KvReadHandle handle);
std::int32_t read_video_end(vio::KvFileInfo* info, vio::KvReadHandle handle);
std::int32_t save_video(Kind kind, vio::KvSaveInfo* job, vio::KvSaveProc proc);
// Hangs an option block on job->options; free_save_option_info releases it, and a second call
// there does nothing.
std::int32_t get_save_option_info(Kind kind, vio::KvSaveInfo* job);
std::int32_t free_save_option_info(vio::KvSaveInfo* job);
std::int32_t get_extra_save_page(vio::KvSaveInfo* job, vio::KvPropSheetPage* page, std::int32_t page_number);
std::int32_t set_active_option(const char* settings_path, const char* set_name, const char* program_name);
std::int32_t get_active_option(const char* settings_path, const char* set_name, const char* program_name);

}  // namespace flicplug
