// Our outlines and kerning against the fonts' own data as fontTools reads it, and small test fonts built
// with fontTools at test time (ring in a ring, self-touching contour, contour starting off the curve, CFF).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "engine/glyph/build_hooks.h"
#include "engine/glyph/crt_random.h"
#include "engine/glyph/d3d_font.h"
#include "glyph_fixture.h"
#include "platform/testing/test_support.h"

namespace engine::glyph {
namespace {

// Compares the outlines and kerning of CD3DFont with an independent reading of the font by
// Python's fontTools. One test runs a dump script, parses its text into reference contours, scales
// them to the size the outlines are read at and matches points in both directions. The other tests
// use small fonts that a second script writes once for the suite; they are registered for this
// process and then chosen by face name. Python and fontTools must be installed, since a script
// that fails makes the tests fail.
const char* python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// The dump reads this file, while the test builds with the face name CD3DFont starts with. The two
// agree only if that default face resolves to this same font.
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Prints, per character: "glyph <char code>", then per contour "contour", then "x y on" per point.
constexpr const char* kDumpScript = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
cmap = f.getBestCmap()
gs = f['glyf']
for ch in sys.argv[2]:
    g = gs[cmap[ord(ch)]]
    print('glyph', ord(ch))
    if g.numberOfContours <= 0:
        continue
    coords, ends, flags = g.getCoordinates(gs)
    start = 0
    for e in ends:
        print('contour')
        for i in range(start, e + 1):
            print(coords[i][0], coords[i][1], flags[i] & 1)
        start = e + 1
kern = f['kern'].kernTables[0].kernTable
print('kernAV', kern.get((cmap[ord('A')], cmap[ord('V')]), 0))
print('metrics', f['head'].unitsPerEm, f['OS/2'].usWinAscent, f['OS/2'].usWinDescent)
)";

// Holds raw font units; scaling happens at the comparison. The flag is bit 0 of the glyf flags:
// set for a point on the curve, clear for a quadratic control point.
struct RefPoint {
  double x, y;
  bool on;
};
using RefGlyph = std::vector<std::vector<RefPoint>>;

class FontToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crt_pin_seed(11);
    set_progress_step([] { return false; });
    set_message_sink([](int, const std::string&) {});
  }
  void TearDown() override {
    set_progress_step({});
    set_message_sink({});
    crt_pin_seed(std::nullopt);
  }
};

TEST_F(FontToolsTest, LiberationSansOutlinesMatchTheFontData) {
  const std::string chars = "OA8i ";
  // With -c the script sees the font path as sys.argv[1] and the characters as sys.argv[2].
  auto r = kx::testing::run({python(), "-c", kDumpScript, kLiberation, chars});
  ASSERT_EQ(r.status, 0) << r.output;
  std::istringstream in(r.output);
  std::map<int, RefGlyph> ref;
  int cur = -1, kernAV = 0, em = 0, winA = 0, winD = 0;
  std::string word;
  while (in >> word) {
    if (word == "glyph") {
      in >> cur;
      // Creates the entry even if no contour follows. The space prints only its glyph line and
      // would otherwise be missing from the count checked below.
      ref[cur];
    } else if (word == "contour") {
      ref[cur].emplace_back();
    } else if (word == "kernAV") {
      in >> kernAV;
    } else if (word == "metrics") {
      in >> em >> winA >> winD;
    } else {
      // The word just read is already x, so only y and the flag are left on the line.
      RefPoint p{std::stod(word), 0, false};
      int on;
      in >> p.y >> on;
      p.on = on != 0;
      // Needs an open contour, as back() on an empty vector is undefined; the script prints
      // "contour" before the first point of each one.
      ref[cur].back().push_back(p);
    }
  }
  // Holds because the characters are all different; a repeated one would share a map entry and
  // make the sizes differ.
  ASSERT_EQ(ref.size(), chars.size());
  // Outlines are read at a cell height of one em: font units times em / (win ascent + descent).
  const double scale = static_cast<double>(em) / (winA + winD);
  for (char ch : chars) {
    CD3DFont f;
    testing::RecordingSink sink;
    // Kerning is asked for only with 'A', the one character whose pair is looked up below.
    ASSERT_EQ(f.Build(0, &sink, static_cast<unsigned char>(ch), ch == 'A'), kBuildOk) << ch;
    const RefGlyph& g = ref[static_cast<unsigned char>(ch)];
    ASSERT_EQ(f.contours().size(), g.size()) << ch;
    // Every on-curve point of ours is a point of the font or the midpoint of two controls, and every point of
    // the font is one of ours (within 1/64 unit).
    std::vector<RefPoint> candidates;
    // Kept apart from the candidates, which also take in computed midpoints: ours may contain
    // those, but only real font points have to be found in ours.
    std::vector<RefPoint> font_points;
    for (const auto& c : g) {
      for (std::size_t i = 0; i < c.size(); ++i) {
        const RefPoint& a = c[i];
        // The index wraps, because a contour is closed and its last and first points may both be
        // controls.
        const RefPoint& b = c[(i + 1) % c.size()];
        candidates.push_back({a.x * scale, a.y * scale, a.on});
        font_points.push_back({a.x * scale, a.y * scale, a.on});
        // TrueType leaves out the on-curve point halfway between two neighbouring controls: (0,10)
        // and (20,10) imply (10,10). Without these candidates a correct outline would be reported
        // as having unknown points.
        if (!a.on && !b.on) candidates.push_back({(a.x + b.x) / 2 * scale, (a.y + b.y) / 2 * scale, true});
      }
    }
    auto near = [](double ax, double ay, double bx, double by) {
      return std::fabs(ax - bx) <= 1.0 / 64 && std::fabs(ay - by) <= 1.0 / 64;
    };
    for (const auto& p : f.points()) {
      bool found = false;
      // Kind 0 is an on-curve point. Kind and place must both agree, so a control turned into a
      // curve point isn't accepted.
      for (const auto& q : candidates) found = found || (q.on == (p.kind == 0) && near(p.x, p.y, q.x, q.y));
      EXPECT_TRUE(found) << ch << " point " << p.x << "," << p.y;
    }
    for (const auto& q : font_points) {
      bool found = false;
      // Only the place counts in this direction; the loop above has already tied the kind of each
      // of our points to the font.
      for (const auto& p : f.points()) found = found || near(p.x, p.y, q.x, q.y);
      EXPECT_TRUE(found) << ch << " font point " << q.x << "," << q.y;
    }
    // Nesting: each outer contour clockwise, its holes counter-clockwise.
    for (const auto& c : f.contours()) EXPECT_EQ(testing::contour_area(f, c) > 0, c.hole == 1) << ch;
    if (ch == 'A') {
      // The script prints 0 for a pair it doesn't find, and 0 would also match a table that was
      // never loaded.
      EXPECT_NE(kernAV, 0);
      // Rounded to the nearest whole unit, not truncated: -151 at a scale of 0.9 is -135.9 and
      // must come out as -136.
      EXPECT_EQ(f.GetKerning('A', 'V'), static_cast<int>(std::lround(kernAV * scale)));
    }
  }
  // Nesting of the test letters: "O" and "A" outer + hole, "8" outer + two holes, "i" two outer contours.
  auto holes_of = [&](char ch) {
    CD3DFont f;
    testing::RecordingSink sink;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and this lambda
    // returns a string.
    EXPECT_EQ(f.Build(0, &sink, ch, false), kBuildOk);
    std::string s;
    for (const auto& c : f.contours()) s += c.hole ? 'h' : 'o';
    return s;
  };
  EXPECT_EQ(holes_of('O'), "oh");
  EXPECT_EQ(holes_of('A'), "oh");
  // The order matters as well as the count: both holes follow the outer contour they belong to.
  EXPECT_EQ(holes_of('8'), "ohh");
  EXPECT_EQ(holes_of('i'), "oo");
}

// Test fonts: family "KxTest" (TrueType) with R ring in a ring, S self-touching contour, C contour starting
// off the curve; family "KxFlat" (the same with ascent and descent 0); family "KxCff" (CFF outlines).
constexpr const char* kBuildScript = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates
from fontTools.ttLib.tables import ttProgram
out = sys.argv[1]
def poly(pen, pts):
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()
def rect(pen, x0, y0, x1, y1, cw):
    pts = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    poly(pen, pts if cw else pts[::-1])
def ring(pen):
    rect(pen, 0, 0, 1000, 1000, True); rect(pen, 100, 100, 900, 900, False)
    rect(pen, 300, 300, 700, 700, True); rect(pen, 400, 400, 600, 600, False)
def touching(pen):
    poly(pen, [(0, 0), (0, 500), (500, 500), (500, 1000), (1000, 1000), (1000, 500), (500, 500), (500, 0)])
def square(pen):
    rect(pen, 0, 0, 700, 700, True)
def common(fb, name, order, ascent=800, descent=-200, win=(1000, 200)):
    fb.setupHorizontalMetrics({g: (1100, 0) for g in order})
    fb.setupHorizontalHeader(ascent=ascent, descent=descent)
    fb.setupNameTable({'familyName': name, 'styleName': 'Regular'})
    fb.setupOS2(usWinAscent=win[0], usWinDescent=win[1], sTypoAscender=ascent, sTypoDescender=descent)
    fb.setupPost()
order = ['.notdef', 'R', 'S', 'C']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({ord('R'): 'R', ord('S'): 'S', ord('C'): 'C'})
glyphs = {}
for name, draw in (('.notdef', square), ('R', ring), ('S', touching)):
    pen = TTGlyphPen(None); draw(pen); glyphs[name] = pen.glyph()
g = Glyph()
g.coordinates = GlyphCoordinates([(0, 0), (500, 0), (1000, 0), (1000, 500), (1000, 1000), (500, 1000), (0, 1000), (0, 500)])
g.flags = bytearray([0, 1, 0, 1, 0, 1, 0, 1])
g.endPtsOfContours = [7]
g.numberOfContours = 1
g.program = ttProgram.Program(); g.program.fromBytecode(b'')
glyphs['C'] = g
fb.setupGlyf(glyphs)
common(fb, 'KxTest', order)
fb.save(out + '/KxTest.ttf')
common(fb, 'KxFlat', order, 0, 0, (0, 0))
fb.save(out + '/KxFlat.ttf')
fb = FontBuilder(1000, isTTF=False)
order = ['.notdef', 'R']
fb.setupGlyphOrder(order)
fb.setupCharacterMap({ord('R'): 'R'})
cs = {}
for name in order:
    pen = T2CharStringPen(1100, None); square(pen); cs[name] = pen.getCharString()
fb.setupCFF('KxCff-Regular', {'FullName': 'KxCff'}, cs, {})
common(fb, 'KxCff', order)
fb.save(out + '/KxCff.otf')
)";

// The fonts are made once, but gtest creates a new fixture object for each test, so the results
// are kept in static members.
class TestFonts : public FontToolsTest {
 protected:
  static void SetUpTestSuite() {
    dir = kx::testing::output_dir() / "glyph_test_fonts";
    std::filesystem::create_directories(dir);
    auto r = kx::testing::run({python(), "-c", kBuildScript, dir.string()});
    build_output = r.output;
    // The chain stops at the first failure, so nothing is registered if the script failed.
    // AddFontResourceExA returns the number of fonts added, hence 1 for each file; FR_PRIVATE
    // keeps them to this process.
    ready = r.status == 0 &&
            platform::gdi::AddFontResourceExA((dir / "KxTest.ttf").c_str(), platform::gdi::FR_PRIVATE, nullptr) == 1 &&
            platform::gdi::AddFontResourceExA((dir / "KxCff.otf").c_str(), platform::gdi::FR_PRIVATE, nullptr) == 1 &&
            platform::gdi::AddFontResourceExA((dir / "KxFlat.ttf").c_str(), platform::gdi::FR_PRIVATE, nullptr) == 1;
  }
  void SetUp() override {
    // The override hides the base version, which must still run to set the seed and hooks.
    FontToolsTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, and the script's output shows the
    // Python error.
    ASSERT_TRUE(ready) << "test fonts not built: " << build_output;
  }
  static CD3DFont font(const char* face) {
    CD3DFont f;
    std::memset(f.logFont.lfFaceName.data(), 0, f.logFont.lfFaceName.size());
    // Copies no terminator and relies on the zeros before it, so the name must be shorter than the
    // array.
    std::memcpy(f.logFont.lfFaceName.data(), face, std::strlen(face));
    f.extrusionFactor = 0.1;
    return f;
  }
  static std::string shape(const CD3DFont& f) {
    std::string s;
    for (const auto& c : f.contours()) s += c.hole ? 'h' : 'o';
    return s;
  }
  static inline std::filesystem::path dir;
  static inline bool ready = false;
  static inline std::string build_output;
};

// The squares span 0 to 1000, 100 to 900, 300 to 700 and 400 to 600. Depth decides the kind: the
// third lies inside a hole and so is an outer contour again, starting a second group with the
// fourth as its hole.
TEST_F(TestFonts, RingInARingIsWrittenOuterHoleOuterHole) {
  CD3DFont f = font("KxTest");
  testing::RecordingSink sink;
  ASSERT_EQ(f.Build(0, &sink, 'R', false), kBuildOk);
  EXPECT_EQ(shape(f), "ohoh");
  ASSERT_EQ(f.bevelContours().size(), 4u);
  for (const auto& c : sink.calls) EXPECT_TRUE(c.indicesValid);
}

// The polygon passes (500,500) twice and is cut there into two squares, one below left and one
// above right. Neither lies inside the other, so both are outer.
TEST_F(TestFonts, SelfTouchingContourBecomesTwoContours) {
  CD3DFont f = font("KxTest");
  testing::RecordingSink sink;
  ASSERT_EQ(f.Build(0, &sink, 'S', false), kBuildOk);
  EXPECT_EQ(shape(f), "oo");
  EXPECT_TRUE(f.built());
}

TEST_F(TestFonts, ContourStartingOffTheCurveKeepsItsShape) {
  CD3DFont f = font("KxTest");
  testing::RecordingSink sink;
  ASSERT_EQ(f.Build(0, &sink, 'C', false), kBuildOk);
  ASSERT_EQ(shape(f), "o");
  // The corners are controls and the edge midpoints lie on the curve. The font lists the corner
  // (0,0) first, so this count would change if that control were lost or doubled when the contour
  // is read.
  EXPECT_EQ(f.contours()[0].controlCount, 4);
  // In the font the curve points run (500,0), (1000,500), (500,1000), (0,500), which is
  // counter-clockwise, so a negative area also shows that the contour was turned round.
  EXPECT_LT(testing::contour_area(f, f.contours()[0]), 0);  // clockwise
  EXPECT_TRUE(f.built());
}

// The glyphs are the same TrueType outlines as in KxTest. Only the ascent and descent are 0, and a
// scale of em / (ascent + descent) has no value then.
TEST_F(TestFonts, CellHeightOfZeroIsNotTrueType) {
  CD3DFont f = font("KxFlat");
  testing::RecordingSink sink;
  EXPECT_EQ(f.Build(0, &sink, 'R', false), kBuildNotTrueType);
  EXPECT_FALSE(f.built());
  EXPECT_TRUE(sink.calls.empty());
}

// The glyph is a plain square, so it is the outline format and not the shape that gets the build
// refused.
TEST_F(TestFonts, CffFaceIsNotTrueType) {
  CD3DFont f = font("KxCff");
  testing::RecordingSink sink;
  EXPECT_EQ(f.Build(0, &sink, 'R', false), kBuildNotTrueType);
  EXPECT_FALSE(f.built());
}

}  // namespace
}  // namespace engine::glyph
