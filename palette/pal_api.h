// The entry points of libPAL.so, which reduces true-colour video frames to 8-bit indexed frames for the
// video plug-ins: fixed 3-3-2, 6-6-6 and 6-7-6 palettes with error diffusion, a 236-colour octree palette
// over a whole clip with octree-guided diffusion, and palettes read from files with nearest-colour mapping.
// Exported by name and by ordinal (1 to 9 in the order below, through the library's KxOrdinalTable).
// Frames are packed-DIB pixel rows, bottom-up as stored, rows padded to 4 bytes; sources have 24 bits.
#pragma once

#include <cstdint>

#include "platform/win/bitmap_info.h"
#include "platform/win/win_types.h"
#include "platform/win/win_window.h"

#define PAL_API extern "C" __attribute__((visibility("default")))

// Frame callback of pal_GetOTCommPal: gives a value above 0 and stores the address of the frame's packed
// DIB (40-byte header, for 8 bits a 1024-byte colour table, then the pixels) when the frame is there;
// 0 or less, or no DIB, ends the build. The DIB stays the caller's.
typedef LONG (*PalFrameProc)(std::intptr_t user, LONG frame, const BYTE** dib);

constexpr int kPalPathChars = 260;  // the path buffer of pal_LoadPalette

PAL_API LONG pal_CreateNodeHeap(void);
PAL_API LONG pal_FreeNodeHeap(void);
PAL_API LONG pal_GetCTDiffusionData(const BYTE* bits, const BITMAPINFOHEADER* header, BYTE* out,
                                    const BITMAPINFO* palette);
PAL_API LONG pal_GetCommPal(BITMAPINFO* out, LONG type);
PAL_API LONG pal_GetDiffusionData(const BYTE* bits, const BITMAPINFOHEADER* header, BYTE* out, LONG type);
// spool: a file descriptor open for writing that receives every 24-bit frame, or -1 for none.
PAL_API LONG pal_GetOTCommPal(BITMAPINFO* out, LONG first, LONG last, int spool, std::intptr_t user, PalFrameProc proc);
PAL_API LONG pal_GetOTDiffusionData(const BYTE* bits, const BITMAPINFOHEADER* header, BYTE* out);
PAL_API LONG pal_GetPal(BITMAPINFO* out, const char* file);
// path receives kPalPathChars characters at most (empty when nothing was chosen).
PAL_API LONG pal_LoadPalette(HWND owner, BITMAPINFO* out, char* path);

// Function types for binding by name or ordinal.
typedef LONG (*PalCreateNodeHeapFn)(void);
typedef LONG (*PalFreeNodeHeapFn)(void);
typedef LONG (*PalGetCTDiffusionDataFn)(const BYTE*, const BITMAPINFOHEADER*, BYTE*, const BITMAPINFO*);
typedef LONG (*PalGetCommPalFn)(BITMAPINFO*, LONG);
typedef LONG (*PalGetDiffusionDataFn)(const BYTE*, const BITMAPINFOHEADER*, BYTE*, LONG);
typedef LONG (*PalGetOTCommPalFn)(BITMAPINFO*, LONG, LONG, int, std::intptr_t, PalFrameProc);
typedef LONG (*PalGetOTDiffusionDataFn)(const BYTE*, const BITMAPINFOHEADER*, BYTE*);
typedef LONG (*PalGetPalFn)(BITMAPINFO*, const char*);
typedef LONG (*PalLoadPaletteFn)(HWND, BITMAPINFO*, char*);
