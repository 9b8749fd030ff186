// Records, callbacks and ordinals shared by the video plug-ins (".vio") and the hosts that load them.
// Every record is little-endian with fixed offsets that both sides rely on; the static_asserts below pin them.
// A 32-bit field that held an address holds a handle from platform/core/handle_table.h (0 for none).
//
// Host use, in order: kvGetFileFmtNum, GetFormatInfo per format; reading: CheckFormat, GetFileInfo,
// GetPreview / GetMiscData, ReadVideoBegin, ReadVideo..., ReadVideoEnd, FreeFileInfo; saving:
// GetSaveOptionInfo, GetExtraSavePSPG per page, SaveVideo, FreeSaveOptionInfo.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vio {

using Handle32 = std::uint32_t;

// Format bits of KvFormatInfo::format_bit and KvFileInfo::format_bit.
constexpr std::uint32_t kFormatAvi = 1;
constexpr std::uint32_t kFormatFlc = 4;
constexpr std::uint32_t kFormatFli = 8;
constexpr std::uint32_t kFormatFlx = 16;
// Second capability bit: the format has fixed frame sizes (answered by kvFliGetFixCount and friends).
constexpr std::uint32_t kCapsFixedSizes = 0x400;
constexpr std::int32_t kFixedSizeQuery = 1024;

// The framework's failure numbers that the plug-ins record without a text of their own (their own codes
// are 0 or below and come with one); a host puts these into its words.
constexpr std::int32_t kErrBufferTooSmall = 1000;
constexpr std::int32_t kErrOutOfMemory = 1001;
constexpr std::int32_t kErrWrite = 2003;
constexpr std::int32_t kErrCannotOpen = 4004;
constexpr std::int32_t kErrNotThisFormat = 4005;
constexpr std::int32_t kErrCannotCreate = 4008;
constexpr std::int32_t kErrRead = 4020;
constexpr std::int32_t kErrChunks = 4021;

struct KvFormatInfo {        // 164 bytes; the plug-in zeroes all of it first
  std::uint32_t size_field;  // 16
  std::uint32_t version;     // 1
  std::uint32_t caps_first;
  std::uint32_t caps_second;
  char extension[4];  // without dot, zero-terminated
  char description[48];
  std::uint16_t pages_first;   // extra save-option pages 0, 1, ...
  std::uint16_t pages_second;  // extra save-option pages 100, 101, ...
  std::uint32_t format_bit;
  std::uint8_t reserved[88];
};
static_assert(sizeof(KvFormatInfo) == 164);
static_assert(offsetof(KvFormatInfo, caps_first) == 8);
static_assert(offsetof(KvFormatInfo, caps_second) == 12);
static_assert(offsetof(KvFormatInfo, extension) == 16);
static_assert(offsetof(KvFormatInfo, description) == 20);
static_assert(offsetof(KvFormatInfo, pages_first) == 68);
static_assert(offsetof(KvFormatInfo, pages_second) == 70);
static_assert(offsetof(KvFormatInfo, format_bit) == 72);

struct KvTimecode {  // 8 bytes
  std::int32_t hours;
  std::uint8_t minutes;
  std::uint8_t seconds;
  std::uint8_t frames;
  std::uint8_t unused;
};
static_assert(sizeof(KvTimecode) == 8);
static_assert(offsetof(KvTimecode, minutes) == 4);
static_assert(offsetof(KvTimecode, frames) == 6);

constexpr std::size_t kFileNameField = 264;  // at most 260 characters

struct KvFileInfo {           // 440 bytes, one per file being read
  std::uint32_t record_size;  // 440, set by GetFileInfo
  char file_name[kFileNameField];
  std::int32_t file_size;  // set by the host
  std::int16_t has_video;
  std::int16_t has_audio;
  std::uint16_t width;
  std::uint16_t height;
  std::uint16_t depth;
  std::uint16_t audio_channels;
  std::uint16_t audio_bits;
  std::uint8_t unused_286[2];
  std::int32_t audio_rate;
  std::uint32_t frame_rate;  // frames per 1000 seconds
  std::uint32_t frame_count;
  std::int32_t audio_length;
  std::int32_t zero_304;
  std::int32_t format_bit;
  std::uint32_t video_fourcc;
  std::uint32_t audio_tag;
  std::uint32_t video_compression;
  KvTimecode start_timecode;
  char reel_name[52];
  Handle32 private_first;  // plug-in's block, kept until FreeFileInfo
  std::uint8_t unused_388[24];
  Handle32 private_second;
  std::uint8_t unused_416[24];
};
static_assert(sizeof(KvFileInfo) == 440);
static_assert(offsetof(KvFileInfo, file_name) == 4);
static_assert(offsetof(KvFileInfo, file_size) == 268);
static_assert(offsetof(KvFileInfo, has_video) == 272);
static_assert(offsetof(KvFileInfo, has_audio) == 274);
static_assert(offsetof(KvFileInfo, width) == 276);
static_assert(offsetof(KvFileInfo, height) == 278);
static_assert(offsetof(KvFileInfo, depth) == 280);
static_assert(offsetof(KvFileInfo, audio_channels) == 282);
static_assert(offsetof(KvFileInfo, audio_bits) == 284);
static_assert(offsetof(KvFileInfo, audio_rate) == 288);
static_assert(offsetof(KvFileInfo, frame_rate) == 292);
static_assert(offsetof(KvFileInfo, frame_count) == 296);
static_assert(offsetof(KvFileInfo, audio_length) == 300);
static_assert(offsetof(KvFileInfo, zero_304) == 304);
static_assert(offsetof(KvFileInfo, format_bit) == 308);
static_assert(offsetof(KvFileInfo, video_fourcc) == 312);
static_assert(offsetof(KvFileInfo, audio_tag) == 316);
static_assert(offsetof(KvFileInfo, video_compression) == 320);
static_assert(offsetof(KvFileInfo, start_timecode) == 324);
static_assert(offsetof(KvFileInfo, reel_name) == 332);
static_assert(offsetof(KvFileInfo, private_first) == 384);
static_assert(offsetof(KvFileInfo, private_second) == 412);

// Job flags at KvSaveInfo::job_flags and streams at KvSaveInfo::streams.
constexpr std::uint8_t kJobNoRateCheck = 0x01;
constexpr std::uint8_t kJobGoOnWhenRateExceeded = 0x02;
constexpr std::uint8_t kStreamVideo = 0x01;
constexpr std::uint8_t kStreamAudio = 0x02;
constexpr std::uint16_t kDepthFromOption = 0xFFFF;
constexpr std::uint32_t kCompressorFromOption = 0xFFFFFFFF;

struct KvSaveInfo {  // 512 bytes, one per save job; fields not named here belong to the host
  std::uint8_t host_0[4];
  std::int16_t has_video;
  std::int16_t has_audio;
  std::uint8_t host_8[28];
  std::uint8_t job_flags;
  std::uint8_t host_37[15];
  std::uint8_t streams;
  std::uint8_t host_53[3];
  std::uint32_t frame_rate;  // frames per second times 1000
  std::uint16_t width;
  std::uint16_t height;
  std::uint8_t host_64[4];
  std::uint32_t audio_rate;
  std::uint16_t audio_bits;
  std::uint16_t audio_channels;
  std::uint16_t depth;  // kDepthFromOption: the plug-in's option
  std::uint8_t host_78[2];
  std::int32_t frame_count;
  std::uint32_t audio_length;
  std::uint32_t video_fourcc;  // kCompressorFromOption: the plug-in's option
  std::uint32_t audio_tag;
  char file_name[276];
  KvTimecode start_timecode;
  char reel_name[52];
  Handle32 options;    // the plug-in's option block, owned by the plug-in
  Handle32 page_host;  // KvPageHost, or 0
  std::uint8_t host_440[8];
  std::uint32_t rate_second_bytes;
  std::uint32_t rate_peak_bytes;
  std::uint32_t progress;  // bytes written so far
  std::uint32_t frame_deliveries;
  std::uint32_t audio_deliveries;
  std::uint32_t frame_budget;
  std::uint32_t allow_early_close;
  std::uint8_t host_476[4];
  std::uint32_t preview_flag;
  std::uint32_t no_rate_check;
  std::uint8_t host_488[16];
  Handle32 host_settings;  // KvHostSettings
  std::uint8_t host_508[4];
};
static_assert(sizeof(KvSaveInfo) == 512);
static_assert(offsetof(KvSaveInfo, has_video) == 4);
static_assert(offsetof(KvSaveInfo, has_audio) == 6);
static_assert(offsetof(KvSaveInfo, job_flags) == 36);
static_assert(offsetof(KvSaveInfo, streams) == 52);
static_assert(offsetof(KvSaveInfo, frame_rate) == 56);
static_assert(offsetof(KvSaveInfo, width) == 60);
static_assert(offsetof(KvSaveInfo, height) == 62);
static_assert(offsetof(KvSaveInfo, audio_rate) == 68);
static_assert(offsetof(KvSaveInfo, audio_bits) == 72);
static_assert(offsetof(KvSaveInfo, audio_channels) == 74);
static_assert(offsetof(KvSaveInfo, depth) == 76);
static_assert(offsetof(KvSaveInfo, frame_count) == 80);
static_assert(offsetof(KvSaveInfo, audio_length) == 84);
static_assert(offsetof(KvSaveInfo, video_fourcc) == 88);
static_assert(offsetof(KvSaveInfo, audio_tag) == 92);
static_assert(offsetof(KvSaveInfo, file_name) == 96);
static_assert(offsetof(KvSaveInfo, start_timecode) == 372);
static_assert(offsetof(KvSaveInfo, reel_name) == 380);
static_assert(offsetof(KvSaveInfo, options) == 432);
static_assert(offsetof(KvSaveInfo, page_host) == 436);
static_assert(offsetof(KvSaveInfo, rate_second_bytes) == 448);
static_assert(offsetof(KvSaveInfo, rate_peak_bytes) == 452);
static_assert(offsetof(KvSaveInfo, progress) == 456);
static_assert(offsetof(KvSaveInfo, frame_deliveries) == 460);
static_assert(offsetof(KvSaveInfo, audio_deliveries) == 464);
static_assert(offsetof(KvSaveInfo, frame_budget) == 468);
static_assert(offsetof(KvSaveInfo, allow_early_close) == 472);
static_assert(offsetof(KvSaveInfo, preview_flag) == 480);
static_assert(offsetof(KvSaveInfo, no_rate_check) == 484);
static_assert(offsetof(KvSaveInfo, host_settings) == 504);

// Reached from KvSaveInfo::host_settings. Both fields are handles of zero-terminated texts (kind HostRecord).
struct KvHostSettings {    // 8 bytes
  Handle32 program_name;   // names the option sections
  Handle32 settings_path;  // 0: keep the plug-in's own settings file
};
// The longest settings path a plug-in keeps whole, in characters.
constexpr std::size_t kSettingsPathLength = 259;
static_assert(sizeof(KvHostSettings) == 8);
static_assert(offsetof(KvHostSettings, settings_path) == 4);

// Host callback of a save job: code, two integers, input data and an output location (table of codes below).
// A result of 0 or less stops the operation.
using KvSaveProc = std::int32_t (*)(KvSaveInfo* job, std::int32_t code, std::int32_t a, std::int32_t b, void* data,
                                    void* out);

// Codes of KvSaveProc. For 21, 23, 25 and 28, `data` points at the BITMAPINFO (platform/win/bitmap_info.h)
// of the frame format wanted; for 21 and 23 `out` points at a `const std::uint8_t*` that receives the address
// of a packed DIB the host keeps: 40-byte header, colour table (8 bits: biClrUsed entries, 256 when 0), then
// |height| rows padded to 4 bytes.
enum KvSaveCode : std::int32_t {
  kSaveDescription = 1,
  kSaveSubject = 2,
  kSaveInterleaveQuestion = 13,
  kSaveFrame = 21,
  kSaveAudio = 22,
  kSaveThumbnail = 23,
  kSaveTempFile = 24,  // out: `const char*` path of a temporary file, or nullptr
  kSaveBegin = 25,
  kSaveEnd = 26,
  kSaveProgress = 27,  // KvSaveInfo::progress holds the new position
  kSaveVideoFormat = 28,
  kSaveVideoEnd = 29,
  kSaveAudioBegin = 30,
  kSaveAudioEnd = 31,
  kSaveCompressedFormat = 33,
  kSaveKeyFrameList = 35,
};

// Frame source of the option pages' previews: (window, job, code 28/25/21/29, value).
using KvPageFrameProc = std::int32_t (*)(Handle32 window, KvSaveInfo* job, std::int32_t code, std::intptr_t value);

struct KvPageHost {  // 40 bytes; only the frame callback is the plug-ins' business
  std::uint8_t host_0[36];
  Handle32 frame_proc;  // handle of a KvPageFrameProc (kind Other)
};
static_assert(sizeof(KvPageHost) == 40);
static_assert(offsetof(KvPageHost, frame_proc) == 36);

// A plug-in's reading state between ReadVideoBegin and ReadVideoEnd: a handle owned by the plug-in.
using KvReadHandle = Handle32;

// The callback a plug-in hands to the palette library for the optimised palette:
// (user value = the KvSaveInfo*, frame number, out: address of a packed DIB the caller keeps).
using PalFrameProc = std::int32_t (*)(std::intptr_t user, std::int32_t frame, const std::uint8_t** dib_out);

// A save-option page as this port's hosts create it: the factory (KvPropSheetPage::page_proc) makes the page
// as a child of the host's toolkit window (a wxWindow*) for the job, nullptr when it cannot; the host then
// sends the page the property-sheet notifications (KvPropSheetPage::callback), whose answer 1 keeps the page.
using KvPageFactory = void* (*)(void* parent_window, KvSaveInfo* job);
using KvPageNotifyProc = std::int32_t (*)(void* page, std::int32_t code);
// The notifications (the platform's values); a page answers kPageStays to keep the sheet on it.
constexpr std::int32_t kPsnSetActive = -200;
constexpr std::int32_t kPsnKillActive = -201;
constexpr std::int32_t kPsnApply = -202;
constexpr std::int32_t kPsnReset = -203;
constexpr std::int32_t kPsnHelp = -205;
constexpr std::int32_t kPsnQueryCancel = -209;
constexpr std::int32_t kPageStays = 1;

// Property-sheet page record that GetExtraSavePSPG fills.
constexpr std::uint32_t kPspHasHelp = 0x20;
struct KvPropSheetPage {  // 40 bytes
  std::uint32_t size;     // 40
  std::uint32_t flags;
  Handle32 instance;        // the plug-in module
  std::uint32_t dialog_id;  // dialog template id
  Handle32 icon;
  Handle32 title;
  Handle32 page_proc;  // handle of a KvPageFactory (kind Other)
  Handle32 param;      // set by the host: handle of the KvSaveInfo
  Handle32 callback;   // handle of a KvPageNotifyProc (kind Other)
  Handle32 ref_parent;
};
static_assert(sizeof(KvPropSheetPage) == 40);
static_assert(offsetof(KvPropSheetPage, dialog_id) == 12);
static_assert(offsetof(KvPropSheetPage, page_proc) == 24);
static_assert(offsetof(KvPropSheetPage, param) == 28);

// Operation numbers: a per-format entry point sits at the format's base plus the operation.
enum KvOperation : std::int32_t {
  kOpGetFormatInfo = 1,
  kOpGetFileInfo = 2,
  kOpFreeFileInfo = 3,
  kOpGetPreview = 4,
  kOpGetMiscData = 5,
  kOpCheckFormat = 6,
  kOpReadVideoBegin = 8,
  kOpReadVideo = 9,
  kOpReadVideoEnd = 10,
  kOpSaveVideo = 15,
  kOpGetSaveOptionInfo = 30,
  kOpFreeSaveOptionInfo = 31,
  kOpGetExtraSavePSPG = 32,
};
constexpr std::int32_t kOrdinalGetFileFmtNum = 17;
constexpr std::int32_t kOrdinalSetActiveOption = 60;
constexpr std::int32_t kOrdinalGetActiveOption = 61;

// Entry-point types, by operation.
using KvGetFormatInfoFn = std::int32_t (*)(KvFormatInfo* info);
using KvGetFileInfoFn = std::int32_t (*)(KvFileInfo* info);
using KvFreeFileInfoFn = std::int32_t (*)(KvFileInfo* info);
// out: a movable global block (zero-initialised) holding a packed DIB, freed by the host.
using KvGetPreviewFn = std::int32_t (*)(KvFileInfo* info, Handle32* dib_out);
using KvGetMiscDataFn = std::int32_t (*)(KvFileInfo* info, std::int32_t type, char* buffer, std::int32_t size);
using KvCheckFormatFn = std::int32_t (*)(const char* file_name);
using KvReadVideoBeginFn = std::int32_t (*)(KvFileInfo* info, KvReadHandle* handle_out);
// out: the address of the handle's packed DIB, valid until the next call on the handle.
using KvReadVideoFn = std::int32_t (*)(KvFileInfo* info, std::int32_t frame, const std::uint8_t** dib_out,
                                       KvReadHandle handle);
using KvReadVideoEndFn = std::int32_t (*)(KvFileInfo* info, KvReadHandle handle);
using KvSaveVideoFn = std::int32_t (*)(Handle32 owner_window, KvSaveInfo* job, KvSaveProc proc);
using KvGetSaveOptionInfoFn = std::int32_t (*)(KvSaveInfo* job);
using KvFreeSaveOptionInfoFn = std::int32_t (*)(KvSaveInfo* job);
using KvGetExtraSavePSPGFn = std::int32_t (*)(KvSaveInfo* job, KvPropSheetPage* page, std::int32_t page_number);
using KvGetFileFmtNumFn = std::int32_t (*)();
using KvSetKVideoFn = void* (*)(void* engine);
using KvActiveOptionFn = std::int32_t (*)(const char* settings_path, const char* set_name, const char* program_name);

}  // namespace vio
