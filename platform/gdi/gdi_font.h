// The TrueType font services of the platform, on FreeType and fontconfig: logical fonts, device contexts,
// metrics, ABC widths, kerning pairs and native glyph outlines, scaled as the platform scales them
// (a positive height is the cell height, a negative one the em height, in logical units = pixels).
// Called by the engine's glyph code (CD3DFont) and the title layout. One user-interface thread.
//
//   HDC dc = GetDC(0); HFONT f = CreateFontIndirectA(&lf); HFONT old = SelectObject(dc, f);
//   ... GetOutlineTextMetricsA / GetTextMetricsA / GetGlyphOutlineA ...
//   SelectObject(dc, old); DeleteObject(f); ReleaseDC(0, dc);
//
// Only faces with TrueType ('glyf') outlines count as TrueType: other faces can be selected, but their
// outline metrics, widths and outlines fail. Character codes go through the ANSI code page (code_page.h).
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/win/win_records.h"

namespace platform::gdi {

class Font;
class DeviceContext;
using HFONT = Font*;
using HDC = DeviceContext*;
using HWND = std::uint32_t;  // window handle; 0 the screen

HFONT CreateFontIndirectA(const LOGFONTA* lf);
BOOL DeleteObject(HFONT font);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Selects a font into the context and gives the one selected before (nullptr for the stock font).
HFONT SelectObject(HDC dc, HFONT font);

// Size needed when otm is null; else fills otm (cb at least sizeof *otm) and gives the size; 0 on
// failure (no font, not a TrueType face).
UINT GetOutlineTextMetricsA(HDC dc, UINT cb, OUTLINETEXTMETRICA* otm);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm);
// Number of pairs when pairs is null; else copies up to n and gives the number copied.
DWORD GetKerningPairsA(HDC dc, DWORD n, KERNINGPAIR* pairs);
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* abc);
// GGO_NATIVE: size of the native outline when buffer is null or cb 0, else fills it; GDI_ERROR on failure.
DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD cb, void* buffer, const MAT2* mat);

// Bytes of one table of the selected font's file (tag as the four characters' big-endian value, 0 for the
// whole file) from offset: the table's size when buffer is null, else the bytes copied; GDI_ERROR on failure.
DWORD GetFontData(HDC dc, DWORD table, DWORD offset, void* buffer, DWORD cb);

// Makes a font file available to CreateFontIndirectA for this process; gives the number of faces added.
int AddFontResourceExA(const char* path, DWORD flags, void* reserved);

// The families of the installed TrueType faces whose names a LOGFONT holds whole, sorted, each once.
std::vector<std::string> EnumTrueTypeFamilies();

// The file that a selected font resolved to (for diagnostics and tests).
std::string FontFilePath(HFONT font);

}  // namespace platform::gdi
