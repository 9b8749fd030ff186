/*
 * Answers metric, width, kerning and outline queries by reading glyphs in font units and
 * multiplying by one scale per font. CreateFontIndirectA fixes the face and the scale,
 * SelectObject puts the font in a device context, and the queries work on what is selected. The
 * context remembers the last glyph and the last encoded outline, so a run of calls about one
 * character loads it once. Nothing here locks, and fonts from the same file share one FreeType
 * glyph slot, so calls on them must not overlap.
 */
#include "platform/gdi/gdi_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/code_page.h"
#include "platform/gdi/face_cache.h"
#include "platform/gdi/native_outline.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace platform::gdi {

// Shear of a synthesised italic: x grows by this fraction of y.
constexpr double kObliqueShear = 0.2;

// The face pointer in `rf` is borrowed from the face cache: deleting a Font leaves the face open
// for others.
class Font {
 public:
  LOGFONTA lf;
  ResolvedFace rf;
  double scale = 1.0;  // logical units per font unit

  // Halves round away from zero. At scale 16 / 2048, 1024 font units give 8.
  int round_units(double font_units) const { return static_cast<int>(std::lround(font_units * scale)); }
  // For an em of 2048 this is 64 font units.
  int bold_strength() const { return rf.synthetic_bold ? rf.face->units_per_em / 32 : 0; }
};

namespace {

// The bounds cover the off-curve control points as well, so the box can be larger than the drawn
// curve. A glyph without points, such as a space, stays `empty` with bounds of 0.
struct LoadedGlyph {
  std::vector<std::vector<ContourPoint>> contours;  // font units, synthetic style applied
  double advance = 0;                               // font units
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  bool empty = true;
};

}  // namespace

class DeviceContext {
 public:
  // Borrowed: the context does not delete it.
  HFONT font = nullptr;
  // What the selected font gave last. Building a character asks for its widths, the size of its outline and
  // the outline, all of one glyph; selecting a font forgets both.
  struct {
    bool valid = false;
    unsigned glyph = 0;
    LoadedGlyph g;
  } loaded;
  // Valid for one glyph under one matrix, and filled by GGO_NATIVE requests.
  struct {
    bool valid = false;
    unsigned glyph = 0;
    MAT2 mat;
    GLYPHMETRICS gm;
    std::vector<std::uint8_t> native;
  } outline;
};

namespace {

FaceData* truetype_face(HDC dc) {
  if (!dc || !dc->font || !dc->font->rf.face) return nullptr;
  return dc->font->rf.face->truetype_outlines ? dc->font->rf.face : nullptr;
}

unsigned glyph_for_code(const FaceData& f, UINT code) {
  // Symbol faces are addressed by the low byte: 0x41 looks up 0xF041, and the code page plays no
  // part.
  if (f.symbol_cmap) return FT_Get_Char_Index(f.face, 0xF000u | (code & 0xFF));
  char32_t u = CharCodeToUnicode(code);
  // Glyph 0 is the face's missing-glyph shape. Width and outline queries go on with it; the
  // kerning tables leave it out.
  return u ? FT_Get_Char_Index(f.face, u) : 0;
}

bool load_glyph(const Font& font, unsigned glyph, LoadedGlyph& out) {
  FT_Face face = font.rf.face->face;
  // Unscaled and unhinted, the coordinates are font units, so a loaded glyph does not depend on
  // the font's height.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE && slot->format != FT_GLYPH_FORMAT_COMPOSITE) return false;
  out.advance = static_cast<double>(slot->metrics.horiAdvance);
  FT_Outline& ol = slot->outline;
  const int strength = font.bold_strength();
  if (strength > 0 && ol.n_points > 0) {
    // This changes the outline in FreeType's slot, which the next load refills, so the strength
    // does not build up from call to call.
    FT_Outline_Embolden(&ol, strength);
    out.advance += strength;
  }
  int first = 0;
  for (int c = 0; c < ol.n_contours; ++c) {
    const int last = ol.contours[c];
    if (last < first || last >= ol.n_points) break;  // malformed contour ends: keep what is sound
    std::vector<ContourPoint> pts;
    for (int i = first; i <= last; ++i) {
      double x = static_cast<double>(ol.points[i].x), y = static_cast<double>(ol.points[i].y);
      // A point 1000 units up moves right by 200, one on the baseline stays, and one below it
      // moves left. The advance is left as it was.
      if (font.rf.synthetic_italic) x += y * kObliqueShear;
      pts.push_back({x, y, (FT_CURVE_TAG(ol.tags[i]) & FT_CURVE_TAG_ON) != 0});
      // The first point seeds the bounds; starting from 0 would stretch the box to the origin.
      if (out.empty) {
        out.x_min = out.x_max = x;
        out.y_min = out.y_max = y;
        out.empty = false;
      }
      out.x_min = std::min(out.x_min, x);
      out.x_max = std::max(out.x_max, x);
      out.y_min = std::min(out.y_min, y);
      out.y_max = std::max(out.y_max, y);
    }
    out.contours.push_back(std::move(pts));
    // Contour ends are inclusive indices: ends 3 and 7 mean points 0 to 3 and 4 to 7.
    first = last + 1;
  }
  return true;
}

double fixed_value(FIXED f) { return fixed_to_i32(f) / 65536.0; }

// The glyph of the selected font, loaded once for the calls about it in a row.
const LoadedGlyph* selected_glyph(HDC dc, unsigned glyph) {
  if (!dc->loaded.valid || dc->loaded.glyph != glyph) {
    // Cleared before loading, so that a failed load is not taken for a glyph by the next call.
    dc->loaded.valid = false;
    // load_glyph appends contours and widens existing bounds, so it has to start from an empty
    // glyph.
    dc->loaded.g = LoadedGlyph{};
    if (!load_glyph(*dc->font, glyph, dc->loaded.g)) return nullptr;
    dc->loaded.valid = true;
    dc->loaded.glyph = glyph;
  }
  // The pointer leads into the context: a call for another glyph overwrites what it points to.
  return &dc->loaded.g;
}

// The size of the outline without a buffer, else the outline copied into one large enough.
DWORD copy_outline(const std::vector<std::uint8_t>& native, DWORD cb, void* buffer) {
  if (!buffer || cb == 0) return static_cast<DWORD>(native.size());
  // A short buffer is refused whole; nothing is written to it.
  if (cb < native.size()) return GDI_ERROR;
  if (!native.empty()) std::memcpy(buffer, native.data(), native.size());
  return static_cast<DWORD>(native.size());
}

bool same_matrix(const MAT2& a, const MAT2& b) {
  const FIXED* fa[] = {&a.eM11, &a.eM12, &a.eM21, &a.eM22};
  const FIXED* fb[] = {&b.eM11, &b.eM12, &b.eM21, &b.eM22};
  for (int i = 0; i < 4; ++i)
    if (fa[i]->value != fb[i]->value || fa[i]->fract != fb[i]->fract) return false;
  return true;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  ResolvedFace rf = resolve_face(*lf);
  if (!rf.face) return nullptr;
  auto* font = new Font{*lf, rf, 1.0};
  const FaceData& f = *rf.face;
  const int cell_units = f.win_ascent + f.win_descent;
  // An em of 0 would divide by zero below.
  const int em = f.units_per_em > 0 ? f.units_per_em : 1;
  // A positive height is that of the whole cell, a negative one that of the em. With a cell of
  // 2500 units, height 20 gives 20 / 2500 = 0.008; with an em of 2048, height -16 gives 16 / 2048.
  if (lf->lfHeight > 0 && cell_units > 0) font->scale = static_cast<double>(lf->lfHeight) / cell_units;
  else if (lf->lfHeight < 0) font->scale = -static_cast<double>(lf->lfHeight) / em;
  else font->scale = 16.0 / (cell_units > 0 ? cell_units : em);  // height 0: the platform's default size
  return font;
}

BOOL DeleteObject(HFONT font) {
  if (!font) return kFalse;
  // A context keeps the bare pointer, so the font must be selected out of it before this call.
  delete font;
  return kTrue;
}

// The window is ignored: each call makes a context of its own, which ReleaseDC deletes.
HDC GetDC(HWND) { return new DeviceContext; }

int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  delete dc;
  return 1;
}

HFONT SelectObject(HDC dc, HFONT font) {
  if (!dc) return nullptr;
  HFONT old = dc->font;
  dc->font = font;
  // Both memories are keyed by glyph index and not by font, so the same index in the new font
  // would otherwise return the old font's shape.
  dc->loaded.valid = false;
  dc->outline.valid = false;
  return old;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  if (!dc || !dc->font || !tm) return kFalse;
  const Font& font = *dc->font;
  const FaceData& f = *font.rf.face;
  *tm = TEXTMETRICA{};
  tm->tmAscent = font.round_units(f.win_ascent);
  tm->tmDescent = font.round_units(f.win_descent);
  // The sum of the rounded parts, so that ascent and descent fill the height exactly: 14.5 and 3.5
  // give 15 + 4 = 19, where rounding their sum would give 18.
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  tm->tmInternalLeading = tm->tmHeight - font.round_units(f.units_per_em);
  tm->tmWeight = font.lf.lfWeight ? font.lf.lfWeight : FW_NORMAL;
  tm->tmItalic = font.lf.lfItalic;
  tm->tmMaxCharWidth = font.round_units(static_cast<double>(f.face->max_advance_width));
  tm->tmAveCharWidth = tm->tmMaxCharWidth / 2;
  tm->tmFirstChar = 32;
  tm->tmLastChar = 255;
  tm->tmDefaultChar = 31;
  tm->tmBreakChar = 32;
  tm->tmCharSet = font.lf.lfCharSet;
  return kTrue;
}

UINT GetOutlineTextMetricsA(HDC dc, UINT cb, OUTLINETEXTMETRICA* otm) {
  FaceData* f = truetype_face(dc);
  if (!f) return 0;
  if (!otm) return kOutlineTextMetricSize;
  // The whole structure is assigned below, so a smaller buffer is turned away before anything is
  // written.
  if (cb < sizeof(OUTLINETEXTMETRICA)) return 0;
  *otm = OUTLINETEXTMETRICA{};
  otm->otmSize = kOutlineTextMetricSize;
  GetTextMetricsA(dc, &otm->otmTextMetrics);
  const Font& font = *dc->font;
  otm->otmEMSquare = static_cast<UINT>(f->units_per_em);
  otm->otmAscent = font.round_units(f->face->ascender);
  otm->otmDescent = font.round_units(f->face->descender);
  // The descender is negative, so adding it subtracts the depth: height 2400, ascender 1900 and
  // descender -400 leave a gap of 100. A negative gap becomes 0, as the field is unsigned.
  otm->otmLineGap =
      static_cast<UINT>(std::max(0, font.round_units(f->face->height - f->face->ascender + f->face->descender)));
  // Font units grow upwards, so the top of the box is yMax and the bottom yMin.
  otm->otmrcFontBox = RECT{font.round_units(f->face->bbox.xMin), font.round_units(f->face->bbox.yMax),
                           font.round_units(f->face->bbox.xMax), font.round_units(f->face->bbox.yMin)};
  otm->otmMacAscent = otm->otmAscent;
  otm->otmMacDescent = otm->otmDescent;
  otm->otmMacLineGap = otm->otmLineGap;
  return kOutlineTextMetricSize;
}

DWORD GetKerningPairsA(HDC dc, DWORD n, KERNINGPAIR* pairs) {
  FaceData* f = truetype_face(dc);
  if (!f) return 0;
  if (!f->kern_loaded) {
    // Set before the table is read, so a face without kerning is not searched again on every call.
    f->kern_loaded = true;
    FT_ULong len = 0;
    if (FT_Load_Sfnt_Table(f->face, TTAG_kern, 0, nullptr, &len) == 0 && len > 0) {
      std::vector<std::uint8_t> table(len);
      if (FT_Load_Sfnt_Table(f->face, TTAG_kern, 0, table.data(), &len) == 0) f->kern_pairs = read_kern_table(table);
    }
  }
  if (f->kern_pairs.empty()) return 0;
  const UINT cp = GetAnsiCodePage();
  // Kept on the face, so fonts of the same file share it, and a change of code page builds another
  // table beside it.
  auto& codes = f->codes_by_glyph[cp];
  if (codes.empty()) {
    // Several codes may reach one glyph, hence the multimap; codes that give glyph 0 are skipped.
    for (UINT c = 1; c < 256; ++c)
      if (unsigned g = glyph_for_code(*f, c)) codes.emplace(g, c);
    // A symbol face looks at the low byte alone, so two-byte codes would just repeat its glyphs.
    // The loops try 126 x 191 = 24066 codes; those that are no character in the page convert to 0
    // and drop out.
    if (IsDoubleByteCodePage(cp) && !f->symbol_cmap)
      for (UINT lead = 0x81; lead <= 0xFE; ++lead)
        for (UINT trail = 0x40; trail <= 0xFE; ++trail)
          if (unsigned g = glyph_for_code(*f, lead * 256 + trail)) codes.emplace(g, lead * 256 + trail);
  }
  const Font& font = *dc->font;
  DWORD count = 0;
  for (const auto& p : f->kern_pairs) {
    // The font's pairs join glyphs, the caller's join codes: a left glyph with two codes and a
    // right one with three give six pairs, and a glyph without a code gives none.
    auto [l0, l1] = codes.equal_range(p.left);
    for (auto l = l0; l != l1; ++l) {
      auto [r0, r1] = codes.equal_range(p.right);
      for (auto r = r0; r != r1; ++r) {
        if (pairs) {
          // With a buffer the count stops at `n`; without one, `n` is ignored and the full number
          // is returned.
          if (count >= n) return count;
          pairs[count] =
              KERNINGPAIR{static_cast<WORD>(l->second), static_cast<WORD>(r->second), font.round_units(p.value)};
        }
        ++count;
      }
    }
  }
  return count;
}

BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* abc) {
  FaceData* f = truetype_face(dc);
  if (!f || !abc || last < first || last - first > 0xFFFF) return kFalse;
  const Font& font = *dc->font;
  // Counted, not compared with `last`: a range ending at 0xFFFFFFFF would wrap and never end.
  const UINT count = last - first + 1;
  for (UINT i = 0; i < count; ++i) {
    const LoadedGlyph* loaded = selected_glyph(dc, glyph_for_code(*f, first + i));
    // Entries before the failing character have already been written.
    if (!loaded) return kFalse;
    const LoadedGlyph& g = *loaded;
    ABC& w = abc[i];
    const int advance = font.round_units(g.advance);
    // With no ink, the whole advance goes into C.
    if (g.empty) {
      w = ABC{0, 0, advance};
    } else {
      w.abcA = font.round_units(g.x_min);
      // B is at least 1, and C takes what is left, so the three add up to the advance: ink from 1
      // to 9 with advance 10 gives 1, 8, 1. Ink past the advance makes C negative.
      w.abcB = static_cast<UINT>(std::max(1, font.round_units(g.x_max) - w.abcA));
      w.abcC = advance - w.abcA - static_cast<int>(w.abcB);
    }
  }
  return kTrue;
}

DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD cb, void* buffer, const MAT2* mat) {
  FaceData* f = truetype_face(dc);
  if (!f || !mat) return GDI_ERROR;
  const UINT kind = format & ~GGO_GLYPH_INDEX;
  if (kind != GGO_NATIVE && kind != GGO_METRICS) return GDI_ERROR;
  const Font& font = *dc->font;
  const unsigned glyph = (format & GGO_GLYPH_INDEX) ? ch : glyph_for_code(*f, ch);
  auto& last = dc->outline;
  // A size query followed by the fetch of the same outline is answered here the second time,
  // without encoding again.
  if (kind == GGO_NATIVE && last.valid && last.glyph == glyph && same_matrix(last.mat, *mat)) {
    if (gm) *gm = last.gm;
    return copy_outline(last.native, cb, buffer);
  }
  const LoadedGlyph* loaded = selected_glyph(dc, glyph);
  if (!loaded) return GDI_ERROR;
  // A copy, since the loop below transforms the points in place and the remembered glyph must stay
  // in font units.
  LoadedGlyph g = *loaded;
  const double m11 = fixed_value(mat->eM11), m12 = fixed_value(mat->eM12);
  const double m21 = fixed_value(mat->eM21), m22 = fixed_value(mat->eM22);
  double bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
  bool any = false;
  for (auto& c : g.contours)
    for (auto& p : c) {
      const double x = p.x * font.scale, y = p.y * font.scale;
      // Scaled first, then transformed: with m11 = 1 and m21 = 0.25, a point at (4, 8) moves to x
      // = 6.
      p.x = m11 * x + m21 * y;
      p.y = m12 * x + m22 * y;
      if (!any) {
        bx0 = bx1 = p.x;
        by0 = by1 = p.y;
        any = true;
      }
      bx0 = std::min(bx0, p.x);
      bx1 = std::max(bx1, p.x);
      by0 = std::min(by0, p.y);
      by1 = std::max(by1, p.y);
    }
  GLYPHMETRICS metrics;
  // Rounded outwards to whole units: ink from -0.3 to 7.2 spans -1 to 8, a width of 9 with its
  // origin at -1. A glyph without points reports a box of 1 x 1.
  metrics.gmBlackBoxX = any ? static_cast<UINT>(std::ceil(bx1) - std::floor(bx0)) : 1;
  metrics.gmBlackBoxY = any ? static_cast<UINT>(std::ceil(by1) - std::floor(by0)) : 1;
  metrics.gmptGlyphOrigin =
      POINT{any ? static_cast<LONG>(std::floor(bx0)) : 0, any ? static_cast<LONG>(std::ceil(by1)) : 0};
  metrics.gmCellIncX = static_cast<SHORT>(font.round_units(g.advance));
  // Written before the buffer is looked at, so size queries and short buffers get the metrics too.
  if (gm) *gm = metrics;
  if (kind == GGO_METRICS) return 0;
  // Invalid while its parts are replaced, so an exception midway cannot leave a mixed entry in
  // use.
  last.valid = false;
  last.native = encode_native_outline(g.contours);
  last.glyph = glyph;
  last.mat = *mat;
  last.gm = metrics;
  last.valid = true;
  return copy_outline(last.native, cb, buffer);
}

DWORD GetFontData(HDC dc, DWORD table, DWORD offset, void* buffer, DWORD cb) {
  // TrueType outlines are not required here: a table can be read from other SFNT faces as well.
  if (!dc || !dc->font || !dc->font->rf.face) return GDI_ERROR;
  FT_Face face = dc->font->rf.face->face;
  FT_ULong len = 0;
  if (FT_Load_Sfnt_Table(face, table, 0, nullptr, &len) != 0) return GDI_ERROR;
  // The lengths are unsigned, so `len - offset` would wrap for an offset past the end.
  if (offset > len) return GDI_ERROR;
  if (!buffer) return static_cast<DWORD>(len - offset);
  // From a table of 100 bytes, offset 90 with room for 50 yields 10.
  FT_ULong want = std::min<FT_ULong>(cb, len - offset);
  // Returned early, because FreeType takes a length of 0 as a question about the table's size.
  if (want == 0) return 0;
  if (FT_Load_Sfnt_Table(face, table, static_cast<FT_Long>(offset), static_cast<FT_Byte*>(buffer), &want) != 0)
    return GDI_ERROR;
  return static_cast<DWORD>(want);
}

int AddFontResourceExA(const char* path, DWORD, void*) { return path && add_font_file(path) ? 1 : 0; }

std::vector<std::string> EnumTrueTypeFamilies() { return truetype_families(); }

std::string FontFilePath(HFONT font) { return font && font->rf.face ? font->rf.face->path : std::string(); }

}  // namespace platform::gdi
