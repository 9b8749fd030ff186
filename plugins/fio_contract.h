// Records, callbacks and ordinals of the image plug-ins (".fio") and the hosts that load them.
// Every record has fixed offsets that both sides rely on; the static_asserts below pin them. A 32-bit field
// or argument that held an address holds a handle from platform/core/handle_table.h (0 for none).
//
// Host use, in order: kfDLLGetFileFmtNum, kfDLLGetFormatInfo; reading: open the file, kfDLLGetFileData,
// fill the file name and size, kfDLLFileRead (rows through a FioRowProc), free the file data; writing:
// kfDLLGetFileData on a JPEG (or a zeroed 736-byte block), set type, size and resolution,
// kfDLLShowDlgSaveOption when wanted, kfDLLFileWrite (rows through a FioWriteRowProc).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fio {

using Handle32 = std::uint32_t;

// FioImageType bits.
enum FioImageType : std::uint32_t {
  kTypeCmyk32 = 1,
  kTypeRgb24 = 2,
  kTypeIndexed8 = 4,
  kTypeIndexed4 = 8,
  kTypeRgb16 = 16,
  kTypeGrey8 = 32,
  kTypeBlackWhite1 = 64,
  kTypeRgb32 = 512,
};

struct FioFormatInfo {     // 112 bytes, a moveable zeroed block that the host frees
  std::uint16_t size_a;    // 104
  std::uint16_t size_b;    // 104
  std::uint32_t value_4;   // 1
  std::uint32_t value_8;   // 1
  std::uint32_t value_12;  // 0
  std::uint32_t value_16;  // 1
  std::uint32_t value_20;  // 0
  std::uint32_t value_24;  // 0
  char extension[4];       // "JPG"
  char description[48];    // at most 47 characters
  std::uint8_t reserved[32];
};
static_assert(sizeof(FioFormatInfo) == 112);
static_assert(offsetof(FioFormatInfo, value_4) == 4);
static_assert(offsetof(FioFormatInfo, value_16) == 16);
static_assert(offsetof(FioFormatInfo, value_24) == 24);
static_assert(offsetof(FioFormatInfo, extension) == 28);
static_assert(offsetof(FioFormatInfo, description) == 32);
static_assert(offsetof(FioFormatInfo, reserved) == 80);

constexpr std::size_t kFileNameField = 556;

struct FioFileData {  // 736 bytes, a moveable zeroed block made by kfDLLGetFileData; the host frees it
  std::uint32_t host_0;
  char file_name[kFileNameField];  // host, zero-terminated
  std::uint16_t value_560;         // 1
  std::uint16_t value_562;         // 1
  std::uint32_t host_564;
  std::uint32_t file_size;  // host
  std::uint32_t value_572;  // 1
  std::uint32_t value_576;  // 1
  std::uint32_t value_580;  // 5
  std::uint32_t value_584;  // 0
  std::uint32_t bits_per_pixel;
  std::uint32_t width;
  std::uint32_t height;
  std::int32_t x_resolution;  // dots per inch x 10000
  std::int32_t y_resolution;
  std::uint32_t image_type;  // FioImageType
  std::uint32_t value_612;   // 0
  std::uint32_t preview_valid;
  std::uint32_t preview_bits;
  std::int32_t preview_624;  // -1
  std::int32_t preview_628;  // -1
  std::int32_t preview_x_resolution;
  std::int32_t preview_y_resolution;
  std::uint32_t preview_type;
  std::uint32_t host_644;
  std::uint8_t zero_648[16];
  std::uint8_t host_664[18];
  std::uint16_t value_682;  // 0
  std::uint32_t value_684;  // 0
  std::uint32_t host_688;
  std::int32_t cmyk_marker;  // -1; -2 for a CMYK image
  std::uint32_t value_696;   // 0
  std::uint32_t host_700;
  std::uint32_t value_704;  // 0
  std::uint32_t value_708;  // 0
  std::uint8_t host_712[20];
  std::uint16_t jpeg_color_space;  // 1 grey, 2 RGB, 3 YCbCr, 4 CMYK, 5 YCCK
  std::uint8_t marker_flags;       // kMarker* bits
  std::uint8_t host_735;
};
static_assert(sizeof(FioFileData) == 736);
static_assert(offsetof(FioFileData, file_name) == 4);
static_assert(offsetof(FioFileData, value_560) == 560);
static_assert(offsetof(FioFileData, value_562) == 562);
static_assert(offsetof(FioFileData, file_size) == 568);
static_assert(offsetof(FioFileData, value_572) == 572);
static_assert(offsetof(FioFileData, value_576) == 576);
static_assert(offsetof(FioFileData, value_580) == 580);
static_assert(offsetof(FioFileData, value_584) == 584);
static_assert(offsetof(FioFileData, bits_per_pixel) == 588);
static_assert(offsetof(FioFileData, width) == 592);
static_assert(offsetof(FioFileData, height) == 596);
static_assert(offsetof(FioFileData, x_resolution) == 600);
static_assert(offsetof(FioFileData, y_resolution) == 604);
static_assert(offsetof(FioFileData, image_type) == 608);
static_assert(offsetof(FioFileData, value_612) == 612);
static_assert(offsetof(FioFileData, preview_valid) == 616);
static_assert(offsetof(FioFileData, preview_bits) == 620);
static_assert(offsetof(FioFileData, preview_624) == 624);
static_assert(offsetof(FioFileData, preview_628) == 628);
static_assert(offsetof(FioFileData, preview_x_resolution) == 632);
static_assert(offsetof(FioFileData, preview_y_resolution) == 636);
static_assert(offsetof(FioFileData, preview_type) == 640);
static_assert(offsetof(FioFileData, zero_648) == 648);
static_assert(offsetof(FioFileData, value_682) == 682);
static_assert(offsetof(FioFileData, value_684) == 684);
static_assert(offsetof(FioFileData, cmyk_marker) == 692);
static_assert(offsetof(FioFileData, value_696) == 696);
static_assert(offsetof(FioFileData, value_704) == 704);
static_assert(offsetof(FioFileData, value_708) == 708);
static_assert(offsetof(FioFileData, jpeg_color_space) == 732);
static_assert(offsetof(FioFileData, marker_flags) == 734);

constexpr std::uint8_t kMarkerAdobe = 1;
constexpr std::uint8_t kMarkerJfif = 2;
constexpr std::uint8_t kMarkerProgressive = 4;

struct FioReadRequest {  // the host's; the plug-in reads only the target flag and size
  std::uint8_t host_0[24];
  std::uint32_t target_flag;  // non-zero: deliver the image at the target size
  std::uint8_t host_28[8];
  std::uint32_t target_width;
  std::uint32_t target_height;
};
static_assert(offsetof(FioReadRequest, target_flag) == 24);
static_assert(offsetof(FioReadRequest, target_width) == 36);
static_assert(offsetof(FioReadRequest, target_height) == 40);

// Row tables hold 32-bit handles (kind Pixels) of rows; in a row-by-row read the table has ten entries,
// the first the row and the ninth (index 8) the image type.
constexpr std::size_t kRowTableEntries = 10;
constexpr std::size_t kRowTableTypeIndex = 8;

constexpr std::uint16_t kRowFlagEvery = 1;
constexpr std::uint16_t kRowFlagLast = 2;
constexpr std::uint16_t kRowFlagFirst = 4;
constexpr std::int32_t kMaskDefault = -1;
constexpr std::int32_t kMaskCmyk = -2;
constexpr std::int32_t kModeDefault = 7;
constexpr std::int32_t kModeCmyk = 15;

// Read form: (request handle, 0, row index, width, row count, row table handle, flags, mask, mode);
// a result above 0 goes on, 0 or less stops the read and becomes its result.
using FioRowProc = std::int32_t (*)(Handle32 request, std::int32_t zero, std::int32_t row, std::int32_t width,
                                    std::int32_t count, Handle32 row_table, std::uint32_t flags, std::int32_t mask,
                                    std::int32_t mode);
// Write form: (user value, 0, row index, width, 1, flags 1, mask, mode); the result is the handle (kind
// HostRecord) of a 32-bit cell that holds the row's handle (kind Pixels); 0 or -1 cancels the write.
using FioWriteRowProc = std::int32_t (*)(std::uint32_t user, std::int32_t zero, std::int32_t row, std::int32_t width,
                                         std::int32_t count, std::uint32_t flags, std::int32_t mask, std::int32_t mode);

// Entry points by ordinal. Files are the host's open file descriptors; windows are handles (kind Other) of
// the toolkit's window objects; blocks are global-memory handles.
constexpr std::uint32_t kOrdGetFileFmtNum = 2;
constexpr std::uint32_t kOrdEscape = 4;
constexpr std::uint32_t kOrdGetFormatInfo = 11;
constexpr std::uint32_t kOrdGetFileData = 12;
constexpr std::uint32_t kOrdShowDlgFormatInfo = 13;
constexpr std::uint32_t kOrdShowDlgFileData = 14;
constexpr std::uint32_t kOrdShowDlgSaveOption = 15;
constexpr std::uint32_t kOrdFileRead = 16;
constexpr std::uint32_t kOrdFileWrite = 17;
constexpr std::uint32_t kOrdShowDlgOpenOption = 18;
constexpr std::uint32_t kOrdFileReadVector = 19;
constexpr std::uint32_t kOrdFileWriteVector = 20;
constexpr std::uint32_t kOrdGetOffsetTable = 21;
constexpr std::uint32_t kOrdGetPreviewImage = 22;

using GetFileFmtNumFn = std::int32_t (*)();
using EscapeFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
using GetFormatInfoFn = Handle32 (*)();
using GetFileDataFn = Handle32 (*)(std::int32_t file, std::int32_t, std::int32_t, std::int32_t);
using ShowDlgFormatInfoFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);
using ShowDlgFileDataFn = std::int32_t (*)(std::int32_t, Handle32 owner, std::int32_t, std::uint16_t,
                                           Handle32 file_data, std::int32_t);
using ShowDlgSaveOptionFn = std::int32_t (*)(std::int32_t, Handle32 parent, Handle32 file_data, std::int32_t,
                                             std::int32_t);
using FileReadFn = std::int32_t (*)(std::int32_t file, std::int32_t, Handle32 file_data, Handle32 request,
                                    FioRowProc proc, std::int32_t);
using FileWriteFn = std::int32_t (*)(std::int32_t file, Handle32 file_data, std::uint32_t user, FioWriteRowProc proc);
using ShowDlgOpenOptionFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
using FileReadVectorFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                          std::int32_t, std::int32_t);
using FileWriteVectorFn = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
using GetOffsetTableFn = std::int32_t (*)(std::int32_t, std::int32_t);
using GetPreviewImageFn = std::int32_t (*)(std::int32_t, std::int32_t);

// Where the plug-in records its failures (k32comm's c32SetDLLErrInfo).
constexpr std::int32_t kErrorModule = 870;
constexpr std::int32_t kErrorFlag = 1;
constexpr std::int32_t kStepReading = 871;
constexpr std::int32_t kStepLibrary = 877;
constexpr std::int32_t kErrorLibrary = 871;
constexpr std::int32_t kErrorNoMemory = 1004;
constexpr std::int32_t kErrorNoTargetSize = 3200;

}  // namespace fio
