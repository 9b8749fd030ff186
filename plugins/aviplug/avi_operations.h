// The operations behind aviplug's entry points.
#pragma once

#include <cstdint>

#include "platform/win/win_records.h"
#include "plugins/vio_contract.h"

namespace aviplug {

std::int32_t get_format_info(vio::KvFormatInfo* info);
std::int32_t check_format(const char* file_name);
std::int32_t get_file_info(vio::KvFileInfo* info);
std::int32_t free_file_info(vio::KvFileInfo* info);
std::int32_t get_preview(vio::KvFileInfo* info, vio::Handle32* dib_out);
std::int32_t get_misc_data(vio::KvFileInfo* info, std::int32_t type, char* buffer, std::int32_t size);

std::int32_t read_video_begin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out, const BITMAPINFOHEADER* want);
std::int32_t read_video(vio::KvFileInfo* info, std::int32_t frame, const std::uint8_t** dib_out,
                        vio::KvReadHandle handle);
std::int32_t read_comp_video(vio::KvFileInfo* info, std::int32_t frame, const std::uint8_t** dib_out,
                             std::int32_t force, std::int32_t* key_out, std::int32_t limit, vio::KvReadHandle handle);
std::int32_t query_codec_cap(vio::KvFileInfo* info, const BITMAPINFOHEADER* in, const BITMAPINFOHEADER* out,
                             vio::KvReadHandle handle, std::int32_t query);
// Decompresses key frame n into the caller's pixel buffer in the wanted format (*want).
std::int32_t read_video_to_buffer(vio::KvFileInfo* info, std::int32_t frame, vio::KvReadHandle handle,
                                  const BITMAPINFOHEADER* const* want, std::uint8_t* buffer);
std::int32_t read_video_end(vio::KvFileInfo* info, vio::KvReadHandle handle);

std::int32_t read_audio_begin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out);
std::int32_t read_audio(vio::KvFileInfo* info, std::int32_t first, std::int32_t count, const std::uint8_t** data_out,
                        vio::KvReadHandle handle);
std::int32_t read_audio_end(vio::KvFileInfo* info, vio::KvReadHandle handle);

// Fields of interlaced video from key frames (the wanted header's biXPelsPerMeter selects the field).
std::int32_t read_field_begin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out);
std::int32_t read_field(vio::KvFileInfo* info, std::int32_t frame, const BITMAPINFOHEADER* want, std::uint8_t* buffer,
                        vio::KvReadHandle handle);
std::int32_t read_field_end(vio::KvFileInfo* info, vio::KvReadHandle handle);
// A frame (or a field of it) compressed as a key frame with the job's compressor; the output is the plug-in's.
std::int32_t direct_compress_video(vio::KvSaveInfo* job, const std::uint8_t* dib, const std::uint8_t** out,
                                   std::int32_t frame, std::int32_t field);
// Ends the compressor that direct compression opened for the job (with its option block).
void end_direct_compression(vio::KvSaveInfo* job);

// MCI-style playback of a file in a host window (kvPlayBegin, kvPlayAction, kvPlayEnd).
std::int32_t play_begin(vio::KvFileInfo* info, vio::Handle32 window, vio::Handle32* handle_out);
std::int32_t play_action(vio::KvFileInfo* info, std::int32_t action, std::intptr_t value1, std::intptr_t value2,
                         vio::Handle32 handle);
std::int32_t play_end(vio::KvFileInfo* info, vio::Handle32 handle);

// The save job played as the save would compress it, in a child window of `parent`; 1 when it started.
std::int32_t preview_video(vio::Handle32 parent, vio::KvSaveInfo* job, vio::KvSaveProc proc);

std::int32_t save_video(vio::Handle32 owner, vio::KvSaveInfo* job, vio::KvSaveProc proc);
std::int32_t direct_modify(vio::KvFileInfo* info, std::int32_t query, std::uint32_t rate, std::int32_t unused);

}  // namespace aviplug
