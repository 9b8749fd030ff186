// The entry points of aviplug.vio (ordinal 10 plus the operation number of plugins/vio_contract.h, and the
// AVI-only ones listed in the ordinal table). Hosts bind by ordinal or by name.
#pragma once

#include <cstdint>

#include "platform/win/win_records.h"
#include "plugins/vio_contract.h"

#define AVIPLUG_API extern "C" __attribute__((visibility("default")))

AVIPLUG_API std::int32_t kvGetFormatInfo(vio::KvFormatInfo* info);
AVIPLUG_API std::int32_t kvGetFileInfo(vio::KvFileInfo* info);
AVIPLUG_API std::int32_t kvFreeFileInfo(vio::KvFileInfo* info);
AVIPLUG_API std::int32_t kvGetPreview(vio::KvFileInfo* info, vio::Handle32* dib_out);
AVIPLUG_API std::int32_t kvGetMiscData(vio::KvFileInfo* info, std::int32_t type, char* buffer, std::int32_t size);
AVIPLUG_API std::int32_t kvCheckFormat(const char* file_name);
AVIPLUG_API std::int32_t kvReadVideoBegin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out);
AVIPLUG_API std::int32_t kvReadVideo(vio::KvFileInfo* info, std::int32_t frame, const std::uint8_t** dib_out,
                                     vio::KvReadHandle handle);
AVIPLUG_API std::int32_t kvReadVideoEnd(vio::KvFileInfo* info, vio::KvReadHandle handle);
AVIPLUG_API std::int32_t kvSaveVideo(vio::Handle32 owner_window, vio::KvSaveInfo* job, vio::KvSaveProc proc);
AVIPLUG_API std::int32_t kvGetSaveOptionInfo(vio::KvSaveInfo* job);
AVIPLUG_API std::int32_t kvFreeSaveOptionInfo(vio::KvSaveInfo* job);
AVIPLUG_API std::int32_t kvGetExtraSavePSPG(vio::KvSaveInfo* job, vio::KvPropSheetPage* page, std::int32_t page_number);
AVIPLUG_API std::int32_t kvGetFileFmtNum();
AVIPLUG_API void* kvSetKVideo(void* engine);
AVIPLUG_API std::int32_t kvSetActiveOption(const char* settings_path, const char* set_name, const char* program_name);
AVIPLUG_API std::int32_t kvGetActiveOption(const char* settings_path, const char* set_name, const char* program_name);
AVIPLUG_API std::int32_t kvSetSaveActiveOption(const char* unused1, const char* unused2, const char* program_name,
                                               vio::KvSaveInfo* job);
AVIPLUG_API std::int32_t kvCheckData(vio::KvSaveInfo* job, std::int32_t query, std::int32_t width, std::int32_t height);
AVIPLUG_API std::int32_t kvReadAudioBegin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out);
// out: the address of the handle's PCM buffer, valid until the next call on the handle.
AVIPLUG_API std::int32_t kvReadAudio(vio::KvFileInfo* info, std::int32_t first, std::int32_t count,
                                     const std::uint8_t** data_out, vio::KvReadHandle handle);
AVIPLUG_API std::int32_t kvReadAudioEnd(vio::KvFileInfo* info, vio::KvReadHandle handle);
AVIPLUG_API std::int32_t kvReadCompVideo(vio::KvFileInfo* info, std::int32_t frame, const std::uint8_t** dib_out,
                                         std::int32_t force, std::int32_t* key_out, std::int32_t limit,
                                         vio::KvReadHandle handle);
AVIPLUG_API std::int32_t kvReadVideoBeginEx(vio::KvFileInfo* info, vio::KvReadHandle* handle_out,
                                            const BITMAPINFOHEADER* want);
AVIPLUG_API std::int32_t kvReadVideoToBuffer(vio::KvFileInfo* info, std::int32_t frame, vio::KvReadHandle handle,
                                             const BITMAPINFOHEADER* const* want, std::uint8_t* buffer);
AVIPLUG_API std::int32_t kvQueryCodecCap(vio::KvFileInfo* info, const BITMAPINFOHEADER* in, const BITMAPINFOHEADER* out,
                                         vio::KvReadHandle handle, std::int32_t query);
AVIPLUG_API std::int32_t kvDirectModify(vio::KvFileInfo* info, std::int32_t query, std::uint32_t rate,
                                        std::int32_t unused);

AVIPLUG_API std::int32_t kvReadFieldBegin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out, std::int32_t unused);
// want: 24 bits, the file's width; height the frame's or half of it; biXPelsPerMeter 1 or 2 picks a field.
AVIPLUG_API std::int32_t kvReadField(vio::KvFileInfo* info, std::int32_t frame, const BITMAPINFOHEADER* want,
                                     std::uint8_t* buffer, vio::KvReadHandle handle);
AVIPLUG_API std::int32_t kvReadFieldEnd(vio::KvFileInfo* info, vio::KvReadHandle handle);
// out: the packed DIB of the compressed frame (header, data), the plug-in's until the next call.
AVIPLUG_API std::int32_t kvDirectCompressVideo(vio::KvSaveInfo* job, const std::uint8_t* dib, const std::uint8_t** out,
                                               std::int32_t frame, std::int32_t field);
// Playback of a file in a host window (a window handle); the actions are vio::PlayAction.
AVIPLUG_API std::int32_t kvPlayBegin(vio::KvFileInfo* info, vio::Handle32 window, vio::Handle32* handle_out);
AVIPLUG_API std::int32_t kvPlayAction(vio::KvFileInfo* info, std::int32_t action, std::intptr_t value1,
                                      std::intptr_t value2, vio::Handle32 handle);
AVIPLUG_API std::int32_t kvPlayEnd(vio::KvFileInfo* info, vio::Handle32 handle);
// The save job played in a child window of the host's window (a window handle): frames and audio asked
// through the KvSaveProc, compressed as the save would; codes 29, 31 and 26 when playback ends.
AVIPLUG_API std::int32_t kvPreviewVideo(vio::Handle32 parent, vio::KvSaveInfo* job, vio::KvSaveProc proc);
// Answers the loader whether the set-up at load succeeded.
AVIPLUG_API int kx_process_attach();

namespace vio {
using KvReadAudioBeginFn = std::int32_t (*)(KvFileInfo*, KvReadHandle*);
using KvReadAudioFn = std::int32_t (*)(KvFileInfo*, std::int32_t, std::int32_t, const std::uint8_t**, KvReadHandle);
using KvReadAudioEndFn = std::int32_t (*)(KvFileInfo*, KvReadHandle);
using KvReadCompVideoFn = std::int32_t (*)(KvFileInfo*, std::int32_t, const std::uint8_t**, std::int32_t, std::int32_t*,
                                           std::int32_t, KvReadHandle);
using KvReadVideoToBufferFn = std::int32_t (*)(KvFileInfo*, std::int32_t, KvReadHandle, const BITMAPINFOHEADER* const*,
                                               std::uint8_t*);
using KvCheckDataFn = std::int32_t (*)(KvSaveInfo*, std::int32_t, std::int32_t, std::int32_t);
using KvDirectModifyFn = std::int32_t (*)(KvFileInfo*, std::int32_t, std::uint32_t, std::int32_t);
constexpr std::uint32_t kOrdinalReadAudioBegin = 21;
constexpr std::uint32_t kOrdinalReadAudio = 22;
constexpr std::uint32_t kOrdinalReadAudioEnd = 23;
constexpr std::uint32_t kOrdinalReadCompVideo = 24;
constexpr std::uint32_t kOrdinalSetKVideo = 26;
constexpr std::uint32_t kOrdinalReadVideoBeginEx = 27;
constexpr std::uint32_t kOrdinalReadVideoToBuffer = 28;
constexpr std::uint32_t kOrdinalQueryCodecCap = 29;
constexpr std::uint32_t kOrdinalDirectModify = 43;
// The query of kvDirectModify that writes a frame rate into the main header of an existing file.
constexpr std::int32_t kModifyFrameRate = 0x20000;
constexpr std::uint32_t kOrdinalCheckData = 44;
constexpr std::uint32_t kOrdinalSetSaveActiveOption = 63;
using KvReadFieldBeginFn = std::int32_t (*)(KvFileInfo*, KvReadHandle*, std::int32_t);
using KvReadFieldFn = std::int32_t (*)(KvFileInfo*, std::int32_t, const BITMAPINFOHEADER*, std::uint8_t*, KvReadHandle);
using KvReadFieldEndFn = std::int32_t (*)(KvFileInfo*, KvReadHandle);
using KvDirectCompressVideoFn = std::int32_t (*)(KvSaveInfo*, const std::uint8_t*, const std::uint8_t**, std::int32_t,
                                                 std::int32_t);
using KvPlayBeginFn = std::int32_t (*)(KvFileInfo*, Handle32, Handle32*);
using KvPlayActionFn = std::int32_t (*)(KvFileInfo*, std::int32_t, std::intptr_t, std::intptr_t, Handle32);
using KvPlayEndFn = std::int32_t (*)(KvFileInfo*, Handle32);
using KvPreviewVideoFn = std::int32_t (*)(Handle32, KvSaveInfo*, KvSaveProc);
constexpr std::uint32_t kOrdinalPreviewVideo = 36;
constexpr std::uint32_t kOrdinalPlayBegin = 30;
constexpr std::uint32_t kOrdinalPlayAction = 31;
constexpr std::uint32_t kOrdinalPlayEnd = 32;
// The actions of kvPlayAction.
enum PlayAction : std::int32_t {
  kPlayStart = 1,  // value 1: the window to notify at the end
  kPlayStop = 2,
  kPlayPause = 3,
  kPlaySeek = 4,      // to frame value 1
  kPlayPosition = 5,  // the frame, to the location value 1 points to
  kPlayRepaint = 6,
  kPlaySwitches = 7,  // video (value 1) and audio (value 2) on or off
  kPlayFit = 8,       // fit the window
  kPlaySpeed = 9,     // value 1, 1000 normal
  kPlayReverse = 10,  // value 1 on or off
  kPlayStep = 11,     // value 1 frames, forward when value 2 is not 0
};
constexpr std::uint32_t kOrdinalReadFieldBegin = 80;
constexpr std::uint32_t kOrdinalReadField = 81;
constexpr std::uint32_t kOrdinalReadFieldEnd = 82;
constexpr std::uint32_t kOrdinalDirectCompressVideo = 83;
}  // namespace vio
