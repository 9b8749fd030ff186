// The font stand-in: native outline encoding, kern tables, code pages, face resolution and scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/core/byte_codec.h"
#include "platform/gdi/code_page.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdi/kerning_table.h"
#include "platform/gdi/native_outline.h"
#include "platform/testing/crafted_files.h"
#include "platform/testing/test_support.h"

namespace platform::gdi {
namespace {

namespace fs = std::filesystem;

// One curve record of the native buffer, its points turned back from 16.16 fixed point into
// logical units.
struct Record {
  int type;
  std::vector<std::pair<double, double>> pts;
};
struct Polygon {
  std::pair<double, double> start;
  std::vector<Record> records;
};

// Reads a native outline buffer back into polygons, so that the tests can compare points instead
// of bytes. It also checks the layout on the way: the type of each polygon, and that the sizes in
// the headers add up to the buffer.
std::vector<Polygon> decode(const std::vector<std::uint8_t>& buf) {
  std::vector<Polygon> out;
  std::size_t at = 0;
  while (at + kPolygonHeaderSize <= buf.size()) {
    // A new reader for each polygon starts at the offset that the previous cb gave, so a wrong cb
    // shows up in the next header or in the final check.
    platform::core::ByteReader r(std::span<const std::uint8_t>(buf).subspan(at));
    const std::uint32_t cb = r.u32();
    EXPECT_EQ(r.u32(), TT_POLYGON_TYPE);
    Polygon p;
    p.start.first = r.i32() / 65536.0;
    p.start.second = r.i32() / 65536.0;
    std::size_t used = kPolygonHeaderSize;
    while (used < cb) {
      Record rec;
      rec.type = r.u16();
      const int n = r.u16();
      for (int i = 0; i < n; ++i) {
        // x is stored before y, and each read moves the reader on, so the order of these two lines
        // matters.
        const double x = r.i32() / 65536.0;
        const double y = r.i32() / 65536.0;
        rec.pts.push_back({x, y});
      }
      used += kCurveHeaderSize + kPointFxSize * static_cast<std::size_t>(n);
      p.records.push_back(rec);
    }
    // The records must fill the polygon exactly; one that ran past cb would leave used larger.
    EXPECT_EQ(used, cb);
    out.push_back(p);
    at += cb;
  }
  EXPECT_EQ(at, buf.size());
  return out;
}

TEST(NativeOutline, EncodesLinesSplinesAndOffCurveStarts) {
  // Lines only: the closing line is implied.
  auto sq = decode(encode_native_outline({{{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}}}));
  ASSERT_EQ(sq.size(), 1u);
  EXPECT_EQ(sq[0].start, std::make_pair(0.0, 0.0));
  ASSERT_EQ(sq[0].records.size(), 1u);
  EXPECT_EQ(sq[0].records[0].type, TT_PRIM_LINE);
  // The points after the start: (0,10), (10,10) and (10,0). The line back to (0,0) is not stored.
  EXPECT_EQ(sq[0].records[0].pts.size(), 3u);
  // Starting on a control point: the polygon starts at the first on-curve point and the last spline closes
  // on it.
  auto off = decode(encode_native_outline({{{0, 0, false}, {5, 0, true}, {10, 0, false}, {10, 5, true}}}));
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].start, std::make_pair(5.0, 0.0));
  // From the start (5,0) the order is (10,0) off, (10,5) on, (0,0) off, (5,0) on, which makes two
  // splines of two points each.
  ASSERT_EQ(off[0].records.size(), 2u);
  EXPECT_EQ(off[0].records[1].type, TT_PRIM_QSPLINE);
  EXPECT_EQ(off[0].records[1].pts.back(), std::make_pair(5.0, 0.0));
  // Control points only: start at the midpoint of the last and first.
  auto all = decode(encode_native_outline({{{0, 0, false}, {10, 0, false}, {10, 10, false}, {0, 10, false}}}));
  ASSERT_EQ(all.size(), 1u);
  // The last point (0,10) and the first (0,0) have their midpoint at (0,5).
  EXPECT_EQ(all[0].start, std::make_pair(0.0, 5.0));
  ASSERT_EQ(all[0].records.size(), 1u);
  // The four control points stay in one spline, followed by the start as its end point on the
  // curve.
  EXPECT_EQ(all[0].records[0].pts.size(), 5u);
  EXPECT_EQ(to_fixed_16_16(1e12), INT32_MAX);
}

// Builds a kern table with one horizontal format-0 subtable. The declared number of pairs is
// separate from the pairs stored, so that a test can make the count disagree with the data.
std::vector<std::uint8_t> kern_table(std::uint16_t n_declared, const std::vector<GlyphKernPair>& pairs) {
  std::vector<std::uint8_t> t;
  auto be = [&](std::uint16_t v) {
    t.push_back(static_cast<std::uint8_t>(v >> 8));
    t.push_back(static_cast<std::uint8_t>(v));
  };
  be(0);
  be(1);
  be(0);
  // The subtable's length counts its 14 header bytes and the pairs really stored: 26 for two
  // pairs, whatever n_declared says.
  be(static_cast<std::uint16_t>(14 + 6 * pairs.size()));
  be(1);  // horizontal, format 0
  be(n_declared);
  be(0);
  be(0);
  be(0);
  for (const auto& p : pairs) {
    be(p.left);
    be(p.right);
    be(static_cast<std::uint16_t>(p.value));
  }
  return t;
}

TEST(KerningTable, ReadsPairsAndStopsAtTheEndOfTheData) {
  auto t = kern_table(2, {{3, 4, -50}, {5, 6, 20}});
  auto pairs = read_kern_table(t);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].value, -50);
  EXPECT_EQ(pairs[1].right, 6);
  // The table has 24 bytes and its pairs begin at byte 18, so 6 bytes are left: room for one pair
  // of the 60000 declared.
  EXPECT_EQ(read_kern_table(kern_table(60000, {{3, 4, -50}})).size(), 1u);  // count beyond the data
  t[1] = 1;                                                                 // unknown version
  EXPECT_TRUE(read_kern_table(t).empty());
  // Three bytes are less than the 4-byte table header, so nothing is read from them.
  EXPECT_TRUE(read_kern_table(std::span<const std::uint8_t>(t.data(), 3)).empty());
}

// The code page is a setting that stays in force between calls. The first checks expect 1252 to be
// active, and the test sets it again at its end for the tests that run after it in the same
// process.
TEST(CodePage, MapsSingleAndDoubleByteCodes) {
  EXPECT_EQ(CharCodeToUnicode('A'), U'A');
  EXPECT_EQ(CharCodeToUnicode(0x80), U'\u20AC');
  EXPECT_FALSE(SetAnsiCodePage(4242424));
  ASSERT_TRUE(SetAnsiCodePage(932));
  EXPECT_EQ(CharCodeToUnicode(0x82A0), U'\u3042');
  ASSERT_TRUE(SetAnsiCodePage(936));
  EXPECT_EQ(CharCodeToUnicode(0xB0A1), U'\u554A');
  ASSERT_TRUE(SetAnsiCodePage(1252));
  EXPECT_EQ(GetAnsiCodePage(), 1252u);
}

// The page is passed as an argument here, so the active one does not matter. Codes are 64 bits
// wide, which keeps -1 and 0xFFFFFFFF apart, and 0x1B0A1 must be refused although its low 16 bits
// are a valid code of page 936.
TEST(CodePage, HoldsOnlyTheCellsOfItsOwnCodes) {
  struct Case {
    UINT cp;
    std::int64_t code;
    bool held;
  };
  for (const Case& c : std::initializer_list<Case>{{1252, 0, true},
                                                   {1252, 0xFF, true},
                                                   {1252, 0x100, false},
                                                   {1252, 0x8140, false},
                                                   {1252, -1, false},
                                                   {1252, 0xFFFFFFFFll, false},
                                                   {932, 0x82A0, true},
                                                   {932, 0xA0A0, false},  // 0xA0 is no lead byte there
                                                   {932, 0x8130, false},  // nor 0x30 a trail byte
                                                   {936, 0xB0A1, true},
                                                   {936, 0x1B0A1, false}})
    EXPECT_EQ(CodePageHoldsCharCode(c.cp, c.code), c.held) << c.cp << " " << c.code;
}

LOGFONTA logfont(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfOutPrecision = 7;
  // Copies at most one byte less than the field holds, so a longer face name is cut and the last
  // byte stays as the record was created.
  std::strncpy(lf.lfFaceName.data(), face, lf.lfFaceName.size() - 1);
  return lf;
}

// A context with a font selected for the length of a scope. The destructor takes the font out of
// the context before deleting it, so the context never refers to a deleted font, and releases the
// context last.
struct Selected {
  explicit Selected(const LOGFONTA& lf) : dc(GetDC(0)), font(CreateFontIndirectA(&lf)) { SelectObject(dc, font); }
  ~Selected() {
    SelectObject(dc, nullptr);
    DeleteObject(font);
    ReleaseDC(0, dc);
  }
  HDC dc;
  HFONT font;
};

TEST(GdiFont, ArialResolvesToTheMetricCompatibleFaceAndScalesByCellHeight) {
  const struct {
    LONG weight;
    const char* file;
  } cases[] = {{FW_NORMAL, "LiberationSans-Regular"}, {FW_BOLD, "LiberationSans-Bold"}};
  for (const auto& c : cases) {
    Selected s(logfont("Arial", 2048, c.weight));
    ASSERT_NE(s.font, nullptr);
    EXPECT_NE(FontFilePath(s.font).find(c.file), std::string::npos) << FontFilePath(s.font);
    OUTLINETEXTMETRICA otm;
    // The call without a buffer reports the platform's record size, not sizeof otm; the filling
    // call gives the same number.
    ASSERT_EQ(GetOutlineTextMetricsA(s.dc, 0, nullptr), kOutlineTextMetricSize);
    ASSERT_EQ(GetOutlineTextMetricsA(s.dc, sizeof otm, &otm), kOutlineTextMetricSize);
    EXPECT_EQ(otm.otmEMSquare, 2048u);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(s.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 2048);  // a positive height is the cell height
    EXPECT_EQ(tm.tmAscent, 1660);  // 1854 x 2048 / 2288
    // The remaining 434 of the 2288 units scale to 388.5, just under the half, and round down to
    // 388; with the ascent of 1660 that makes the full cell of 2048.
    EXPECT_EQ(tm.tmDescent, 388);
  }
  Selected em(logfont("Arial", -2048));
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(em.dc, &tm));
  EXPECT_EQ(tm.tmAscent, 1854);  // a negative height is the em height
}

TEST(GdiFont, WidthsOutlinesAndTheSizeProtocol) {
  Selected s(logfont("Arial", -2048));
  ABC abc[2];
  ASSERT_TRUE(GetCharABCWidthsA(s.dc, 'A', 'B', abc));
  // With an em height of 2048 on an em square of 2048, one pixel is one font unit, so the three
  // widths add up to the unscaled advance.
  EXPECT_EQ(abc[0].abcA + static_cast<int>(abc[0].abcB) + abc[0].abcC, 1366);  // A's advance in font units
  // The last code there is: one width (of the missing glyph), and the loop ends.
  ABC last{};
  // First and last are both the largest UINT: a counter that ran while it was not above last would
  // wrap to 0 and go on.
  EXPECT_TRUE(GetCharABCWidthsA(s.dc, 0xFFFFFFFFu, 0xFFFFFFFFu, &last));
  EXPECT_GT(last.abcA + static_cast<int>(last.abcB) + last.abcC, 0);
  // The full range of codes must be refused as a whole, since abc has room for two entries only.
  EXPECT_FALSE(GetCharABCWidthsA(s.dc, 0, 0xFFFFFFFFu, abc));
  // The identity matrix, so the outline comes back neither turned nor scaled further.
  const MAT2 id{fixed_from_int(1), fixed_from_int(0), fixed_from_int(0), fixed_from_int(1)};
  GLYPHMETRICS gm;
  const DWORD size = GetGlyphOutlineA(s.dc, 'O', GGO_NATIVE, &gm, 0, nullptr, &id);
  ASSERT_NE(size, GDI_ERROR);
  ASSERT_GT(size, 0u);
  std::vector<std::uint8_t> buf(size);
  EXPECT_EQ(GetGlyphOutlineA(s.dc, 'O', GGO_NATIVE, &gm, size, buf.data(), &id), size);
  // The letter has two contours, the outer edge and the hole, and each becomes a polygon.
  EXPECT_EQ(decode(buf).size(), 2u);
  // A buffer one byte short fails instead of receiving part of the outline.
  EXPECT_EQ(GetGlyphOutlineA(s.dc, 'O', GGO_NATIVE, &gm, size - 1, buf.data(), &id), GDI_ERROR);
  // A space has no contours: its outline is 0 bytes long, which callers must tell apart from
  // GDI_ERROR.
  EXPECT_EQ(GetGlyphOutlineA(s.dc, ' ', GGO_NATIVE, &gm, 0, nullptr, &id), 0u);
  EXPECT_EQ(GetGlyphOutlineA(s.dc, 'O', 3, &gm, 0, nullptr, &id), GDI_ERROR);  // cubic format: not offered
}

TEST(GdiFont, MissingStylesAreSynthesised) {
  // The fallback face has neither bold nor italic.
  ABC plain, bold;
  {
    Selected s(logfont("Droid Sans Fallback", -256));
    ASSERT_TRUE(GetCharABCWidthsA(s.dc, 'l', 'l', &plain));
  }
  {
    Selected s(logfont("Droid Sans Fallback", -256, FW_BOLD));
    ASSERT_TRUE(GetCharABCWidthsA(s.dc, 'l', 'l', &bold));
  }
  // abcB is the width of the inked part, so thicker stems show in it directly; both fonts have the
  // same height, which leaves the weight as the only difference.
  EXPECT_GT(bold.abcB, plain.abcB);
  Selected it(logfont("Droid Sans Fallback", -256, FW_NORMAL, 1));
  ABC italic;
  ASSERT_TRUE(GetCharABCWidthsA(it.dc, 'l', 'l', &italic));
  EXPECT_GT(italic.abcB, plain.abcB);  // sheared to the right as it rises
}

TEST(GdiFont, FamiliesListTheInstalledTrueTypeFaces) {
  const auto families = EnumTrueTypeFamilies();
  for (const char* name : {"Liberation Sans", "Liberation Serif", "DejaVu Sans", "Droid Sans Fallback"})
    EXPECT_NE(std::find(families.begin(), families.end(), name), families.end()) << name;
  // The list is sorted by plain string comparison, so upper-case letters come before lower-case
  // ones.
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
}

// A face of a name longer than a LOGFONT holds: chosen from the list, its name would be cut, and the title
// that stored it would ask for another face (the editor took the cut name for a missing font).
TEST(GdiFont, FamiliesLeaveOutFacesWhoseNamesALogFontCannotHold) {
  // An installed face serves as raw material: its file is copied under two other family names, so
  // the copies differ in nothing else that matters here.
  Selected dejavu(logfont("DejaVu Sans", -2048));
  ASSERT_NE(dejavu.font, nullptr);
  const std::vector<std::uint8_t> ttf = kx::testing::read_bytes(FontFilePath(dejavu.font));
  const fs::path dir = kx::testing::fresh_output_dir("long-family");
  // The first name is the longest that still leaves a byte for the terminator; the second has 36
  // characters.
  const std::string fits(kLfFaceSize - 1, 'F'), too_long = "Qa Family Name Longer Than A LOGFONT";
  ASSERT_GE(too_long.size(), kLfFaceSize);
  for (const std::string& family : {fits, too_long}) {
    // The length of the name serves as the file name, which keeps the two copies apart.
    const fs::path file = dir / (std::to_string(family.size()) + ".ttf");
    const std::vector<std::uint8_t> renamed = kx::testing::ttf_with_family(ttf, family);
    ASSERT_FALSE(renamed.empty());
    kx::testing::write_bytes(file, renamed);
    // Both files are accepted and add one face each, so it is the listing, not the adding, that
    // leaves the long name out.
    ASSERT_EQ(AddFontResourceExA(file.c_str(), 0, nullptr), 1);
  }
  const auto families = EnumTrueTypeFamilies();
  EXPECT_NE(std::find(families.begin(), families.end(), fits), families.end());
  EXPECT_EQ(std::find(families.begin(), families.end(), too_long), families.end());
  for (const std::string& f : families) EXPECT_LT(f.size(), kLfFaceSize) << f;
}

// A context fresh from GetDC has no font of ours selected, and every query reports that through
// its own failure value: 0 or FALSE.
TEST(GdiFont, NoFontSelectedFailsEveryQuery) {
  HDC dc = GetDC(0);
  OUTLINETEXTMETRICA otm;
  TEXTMETRICA tm;
  ABC abc;
  EXPECT_EQ(GetOutlineTextMetricsA(dc, sizeof otm, &otm), 0u);
  EXPECT_FALSE(GetTextMetricsA(dc, &tm));
  EXPECT_FALSE(GetCharABCWidthsA(dc, 'A', 'A', &abc));
  EXPECT_EQ(GetKerningPairsA(dc, 0, nullptr), 0u);
  ReleaseDC(0, dc);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

}  // namespace
}  // namespace platform::gdi
