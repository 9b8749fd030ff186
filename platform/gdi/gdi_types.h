// Records of the TrueType font services: metrics, widths, kerning pairs and the native outline buffer.
// The font stand-in (gdi_font.h) fills them; the glyph code of the engine reads them as the platform's own.
// The outline buffer is a byte layout (little-endian), described by the constants at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/win_types.h"

namespace platform::gdi {

using SHORT = std::int16_t;

struct TEXTMETRICA {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 96;
  LONG tmDigitizedAspectY = 96;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};

// The outline metrics the callers read; the record reports the platform's 212-byte size in otmSize.
struct OUTLINETEXTMETRICA {
  UINT otmSize = 0;
  TEXTMETRICA otmTextMetrics;
  UINT otmfsSelection = 0;
  UINT otmfsType = 0;
  int otmsCharSlopeRise = 1;
  int otmsCharSlopeRun = 0;
  int otmItalicAngle = 0;
  UINT otmEMSquare = 0;
  int otmAscent = 0;
  int otmDescent = 0;
  UINT otmLineGap = 0;
  RECT otmrcFontBox;
  int otmMacAscent = 0;
  int otmMacDescent = 0;
  UINT otmMacLineGap = 0;
};
constexpr UINT kOutlineTextMetricSize = 212;

struct ABC {
  int abcA = 0;
  UINT abcB = 0;
  int abcC = 0;
};

struct KERNINGPAIR {
  WORD wFirst = 0;
  WORD wSecond = 0;
  int iKernAmount = 0;
};

struct FIXED {
  WORD fract = 0;
  SHORT value = 0;
};

struct MAT2 {
  FIXED eM11, eM12, eM21, eM22;
};

struct GLYPHMETRICS {
  UINT gmBlackBoxX = 0;
  UINT gmBlackBoxY = 0;
  POINT gmptGlyphOrigin;
  SHORT gmCellIncX = 0;
  SHORT gmCellIncY = 0;
};

constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_NATIVE = 2;
constexpr UINT GGO_GLYPH_INDEX = 0x80;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

// Native outline buffer: polygons one after the other.
//   polygon header (16 bytes): uint32 cb (bytes of the polygon, header included), uint32 dwType (24),
//                              POINTFX pfxStart
//   curve records until cb is used: uint16 wType (1 line, 2 quadratic spline), uint16 cpfx, cpfx x POINTFX
//   POINTFX: two 32-bit signed 16.16 fixed-point numbers x, y (y upward)
// A quadratic spline lists its control points with the on-curve midpoints between them left out; its last
// point is on the curve.
constexpr DWORD TT_POLYGON_TYPE = 24;
constexpr WORD TT_PRIM_LINE = 1;
constexpr WORD TT_PRIM_QSPLINE = 2;
constexpr std::size_t kPolygonHeaderSize = 16;
constexpr std::size_t kCurveHeaderSize = 4;
constexpr std::size_t kPointFxSize = 8;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr DWORD FR_PRIVATE = 0x10;

// Value x 65536 as a FIXED (the platform's fixed-point form of a MAT2 entry).
constexpr FIXED fixed_from_int(int v) { return FIXED{0, static_cast<SHORT>(v)}; }
constexpr std::int32_t fixed_to_i32(FIXED f) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(f.value)) << 16) | f.fract);
}

}  // namespace platform::gdi
