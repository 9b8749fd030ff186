/*
 * Pins the 840-byte stored form of a title record from both sides: what the encoder writes and
 * what the validating reader accepts. One golden buffer, built by hand from offsets, fixes the
 * default layout; the other record tests encode a record, often overwrite words at known offsets,
 * and read the bytes back. Those offsets must therefore change together with the layout. Refusals
 * are compared by their exact check code, and the target of a refused read must stay as it was.
 * The last test covers the image buffer by itself: row stride, size limits, pixel sharing between
 * copies, and the tag that marks an image as present.
 */
#include "title/title_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "platform/core/byte_codec.h"
#include "platform/gdi/code_page.h"
#include "platform/testing/test_support.h"

using namespace title;
using platform::core::store_le32;

namespace {

// The default record written down independently from the stored layout: offset, 32-bit word.
std::vector<std::uint8_t> golden_default_record() {
  // Starting from zeros makes each word not set below an expectation too: unused character cells,
  // padding, both image headers and the position must all be encoded as 0.
  std::vector<std::uint8_t> b(840, 0);
  auto i32 = [&](std::size_t off, std::int32_t v) { store_le32(&b[off], static_cast<std::uint32_t>(v)); };
  auto f32 = [&](std::size_t off, float v) { store_le32(&b[off], std::bit_cast<std::uint32_t>(v)); };
  // A double is stored as two little-endian words, the low half first, which gives the same bytes
  // on a host of either byte order.
  auto f64 = [&](std::size_t off, double v) {
    std::uint64_t u = std::bit_cast<std::uint64_t>(v);
    store_le32(&b[off], static_cast<std::uint32_t>(u));
    store_le32(&b[off + 4], static_cast<std::uint32_t>(u >> 32));
  };
  i32(0, 840);
  i32(4, 9);
  const char* text = "ZINNIA 3D";
  // Characters take 32-bit cells, so the nine of them fill offsets 8 to 43. The array has 32 cells
  // and ends at 136, where the face name begins.
  for (int i = 0; i < 9; ++i) i32(8 + 4 * i, static_cast<unsigned char>(text[i]));
  // Only the five letters are copied; the terminating zero comes from the zero-filled buffer.
  std::memcpy(&b[136], "Arial", 5);
  i32(168, 1);
  // Doubles are aligned to 8 bytes: the word at 168 ends at 172, so four bytes of padding precede
  // this one. The same gap follows the words at 224 and 240.
  f64(176, 2.0);
  f64(184, 1.0);
  i32(192, 3);
  i32(196, 0);
  f64(200, 0.0);
  f64(208, 1.0);
  f64(216, 0.75);
  i32(224, 3);
  f64(232, 0.97);
  i32(240, 10);
  f64(248, 0.995);
  f64(256, 0.92);
  i32(264, 0x102);
  i32(268, 32);
  i32(272, 38), i32(276, 60), i32(280, 255);
  i32(284, 0);
  i32(288, 0), i32(292, 0), i32(296, 255);
  i32(324, 180), i32(328, 0), i32(332, 0);
  struct L {
    int on, h, s, v;
    float p[3], a[3];
  } lights[4] = {{1, 38, 43, 141, {6, 4, -8}, {5.0965f, -0.219494f, -0.32f}},
                 {1, 84, 33, 152, {-6, 4, -8}, {0.603501f, 0.200506f, 0}},
                 {1, 229, 92, 146, {-6, -4, -4}, {-1.21721f, 1.23356f, 0}},
                 {0, 0, 0, 128, {6, -4, -4}, {-0.982794f, -0.506445f, 0}}};
  for (int i = 0; i < 4; ++i) {
    // A light takes 11 words, 44 bytes: switch, three colour components, type, position and
    // angles. Light 3 starts at 340 + 132 = 472 and ends at 516, where the current light's index
    // is stored.
    std::size_t o = 340 + 44 * static_cast<std::size_t>(i);
    i32(o, lights[i].on);
    i32(o + 4, lights[i].h), i32(o + 8, lights[i].s), i32(o + 12, lights[i].v);
    i32(o + 16, 0);
    for (int k = 0; k < 3; ++k) f32(o + 20 + 4 * k, lights[i].p[k]), f32(o + 32 + 4 * k, lights[i].a[k]);
  }
  f32(520, -1.0f);
  f32(524, 0.3f);
  f32(528, 60.0f);
  f32(532, -8.0f);
  f32(536, 45.0f);
  i32(540, static_cast<std::int32_t>(0x80000000u));
  f32(568, 0.8f), f32(572, 0.8f), f32(576, 0.8f);
  i32(592, 0), i32(596, 0), i32(600, 25);
  // The extent is in HIMETRIC, hundredths of a millimetre: 15240 is 152.4 mm or 6 inches, and 5080
  // is 2 inches.
  i32(792, 15240);
  i32(796, 5080);
  return b;
}

std::vector<std::uint8_t> encoded(const TitleRecord& r) {
  std::vector<std::uint8_t> out;
  encode_title_record(out, r);
  return out;
}

}  // namespace

TEST(TitleRecord, DefaultRecordMatchesGoldenLayout) {
  auto bytes = encoded(TitleRecord{});
  ASSERT_EQ(bytes.size(), 840u);
  auto golden = golden_default_record();
  // Asserting byte by byte stops at the first difference and names its offset, which can be looked
  // up directly in the golden table.
  for (std::size_t i = 0; i < 840; ++i) ASSERT_EQ(bytes[i], golden[i]) << "byte " << i;
}

TEST(TitleRecord, RoundTripClearsPixelPointersAndKeepsEveryField) {
  TitleRecord r;
  r.set_text("Hello");
  r.set_face_name("Liberation Serif");
  r.chars[1] = 0x82A0;  // a double-byte cell, which a double-byte code page holds
  ASSERT_TRUE(platform::gdi::SetAnsiCodePage(932));
  // The code page outlives this test, so a destructor puts 1252 back even when a later ASSERT
  // returns early. Another test expects a double-byte cell to be refused under 1252. The guard has
  // to live until the end of the test, because the read below needs 932 as well.
  struct Restore {
    ~Restore() { platform::gdi::SetAnsiCodePage(1252); }
  } restore;
  r.extrusion = 2.5;
  r.orientation = {0.1f, -0.2f, 0.3f};
  r.lights[3].on = 1;
  r.textureState = 3;
  r.wrapAngles = {1, 2, 3};
  r.textureScale = {0.5f, 0.25f};
  ASSERT_TRUE(r.texture.allocate(24, 5, 3));
  ASSERT_TRUE(r.backgroundImage.allocate(32, 2, 2));
  auto bytes = encoded(r);
  // Both pointer words are written as 0.
  for (std::size_t off : {544u + 20u, 672u + 20u}) EXPECT_EQ(platform::core::load_le32(&bytes[off]), 0u) << off;

  TitleRecord back;
  ASSERT_EQ(read_title_record(bytes, back), TitleRecordCheck::Ok);
  EXPECT_EQ(back.face_name(), "Liberation Serif");
  EXPECT_EQ(back.chars[1], 0x82A0);
  EXPECT_EQ(back.orientation, r.orientation);
  EXPECT_EQ(back.lights, r.lights);
  EXPECT_EQ(back.textureScale, r.textureScale);
  EXPECT_EQ(back.texture.stride, 16);  // 5 pixels * 3 bytes rounded up
  EXPECT_EQ(back.texture.tag, kImageBufferTag);
  // Only the header survives the round trip. Depth, size, stride and tag come back, but with no
  // pixels behind them the image does not count as filled, and the caller has to supply the pixels
  // separately.
  EXPECT_EQ(back.texture.pixels(), nullptr);
  EXPECT_FALSE(back.texture.filled());
  EXPECT_EQ(back.backgroundImage.stride, 8);
  EXPECT_EQ(back.backgroundImage.pixels(), nullptr);
  EXPECT_EQ(encoded(back), bytes);
}

// Records the product stored before (the fuzz seeds, cut from its shipped preset files) are read and written
// again to the very same bytes.
TEST(TitleRecord, RecordsStoredBeforeAreWrittenAgainByteForByte) {
  // Counting the files keeps the test from passing on an empty or thinned-out seed directory,
  // where the loop would check little or nothing.
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kx::testing::source_dir() / "fuzz/seeds/title_record")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TitleRecord r;
    ASSERT_EQ(read_title_record(stored, r), TitleRecordCheck::Ok) << entry.path();
    EXPECT_EQ(encoded(r), stored) << entry.path();
    ++seen;
  }
  EXPECT_GE(seen, 6);
}

TEST(TitleRecord, PaddingBytesAreIgnoredWhenRead) {
  auto bytes = encoded(TitleRecord{});
  // These offsets lie in the gaps between fields: 172, 228, 244 and 580 come before an aligned
  // double, 614 lies between the ambient colour and the background image, and 700 between that
  // image and the extent. Encoding the result again must give zeros there, not the 0xEE that was
  // read.
  for (std::size_t off : {172u, 228u, 244u, 580u, 604u + 10u, 700u}) bytes[off] = 0xEE;
  TitleRecord back;
  ASSERT_EQ(read_title_record(bytes, back), TitleRecordCheck::Ok);
  EXPECT_EQ(encoded(back), encoded(TitleRecord{}));
}

TEST(TitleRecord, ValidatingReaderRefusesEachBadField) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    TitleRecordCheck expected;
  };
  auto word = [](std::size_t off, std::uint32_t v) {
    // Captured by value, since the closure is kept in the table after word() has returned and its
    // parameters are gone.
    return [=](std::vector<std::uint8_t>& b) { store_le32(&b[off], v); };
  };
  const std::vector<Case> cases = {
      {"size 839", word(0, 839), TitleRecordCheck::BadRecordSize},
      {"charCount -1", word(4, 0xFFFFFFFFu), TitleRecordCheck::BadCharCount},
      {"charCount 33", word(4, 33), TitleRecordCheck::BadCharCount},
      {"cell -1", word(8, 0xFFFFFFFFu), TitleRecordCheck::BadCharCode},
      {"unused cell 0x10000", word(8 + 4 * 31, 0x10000), TitleRecordCheck::BadCharCode},
      {"double-byte cell in code page 1252", word(8, 0x8140), TitleRecordCheck::BadCharCode},
      {"face not terminated", [](auto& b) { std::memset(&b[136], 'A', 32); }, TitleRecordCheck::BadFaceName},
      {"curveSteps 65", word(192, 65), TitleRecordCheck::BadSteps},
      {"lineSteps -1", word(196, 0xFFFFFFFFu), TitleRecordCheck::BadSteps},
      {"roundSteps 1000", word(224, 1000), TitleRecordCheck::BadSteps},
      {"titleSize NaN", [](auto& b) { std::memset(&b[176], 0xFF, 8); }, TitleRecordCheck::NonFinite},
      {"position NaN", word(300, std::bit_cast<std::uint32_t>(nan)), TitleRecordCheck::NonFinite},
      {"light angle inf", word(340 + 44 + 32, 0x7F800000u), TitleRecordCheck::NonFinite},
      {"fieldOfView NaN", word(536, std::bit_cast<std::uint32_t>(nan)), TitleRecordCheck::NonFinite},
      {"currentLight 4", word(516, 4), TitleRecordCheck::BadCurrentLight},
      {"transparency -2^31", word(284, 0x80000000u), TitleRecordCheck::OutOfRange},
      {"shininess -1", word(268, 0xFFFFFFFFu), TitleRecordCheck::OutOfRange},
      {"texture depth 16",
       [](auto& b) {
         // The tag has to be set in the image cases, because an untagged header is taken as empty
         // and its other words are not judged. The stride of 8 is right for four 16-bit pixels,
         // which leaves the depth as the only fault.
         store_le32(&b[544], kImageBufferTag);
         store_le32(&b[548], 16), store_le32(&b[552], 4), store_le32(&b[556], 4), store_le32(&b[560], 8);
       },
       TitleRecordCheck::BadTextureHeader},
      {"texture stride wrong",
       [](auto& b) {
         store_le32(&b[544], kImageBufferTag);
         // Five 24-bit pixels take 15 bytes, but rows are padded to a multiple of 4, so the stride
         // must be 16.
         store_le32(&b[548], 24), store_le32(&b[552], 5), store_le32(&b[556], 4), store_le32(&b[560], 15);
       },
       TitleRecordCheck::BadTextureHeader},
      {"background width 0",
       [](auto& b) {
         store_le32(&b[672], kImageBufferTag);
         store_le32(&b[676], 24), store_le32(&b[680], 0), store_le32(&b[684], 4), store_le32(&b[688], 0);
       },
       TitleRecordCheck::BadBackgroundHeader},
      {"background absurd size",
       [](auto& b) {
         store_le32(&b[672], kImageBufferTag);
         store_le32(&b[676], 32), store_le32(&b[680], 0x10000), store_le32(&b[684], 0x10000);
         // The stride agrees with the width, 0x10000 * 4 = 0x40000, so only the total of 2^34
         // bytes is at fault.
         store_le32(&b[688], 0x40000);
       },
       TitleRecordCheck::BadBackgroundHeader},
  };
  for (const Case& c : cases) {
    auto bytes = encoded(TitleRecord{});
    c.damage(bytes);
    TitleRecord target;
    // The text is four characters long while the encoded default has nine, so a reader that stored
    // fields before finishing its checks would show up in charCount.
    target.set_text("kept");
    EXPECT_EQ(read_title_record(bytes, target), c.expected) << c.what;
    EXPECT_EQ(target.charCount, 4) << c.what << ": a refused record must leave the target unchanged";
  }
  TitleRecord t;
  auto bytes = encoded(TitleRecord{});
  // The record still states 840 bytes but the span holds one fewer. That is a different fault from
  // a full buffer whose size word is wrong, which gives BadRecordSize.
  EXPECT_EQ(read_title_record(std::span(bytes).first(839), t), TitleRecordCheck::ShortBuffer);
  // An untagged image header is empty whatever else it holds.
  store_le32(&bytes[548], 99);
  EXPECT_EQ(read_title_record(bytes, t), TitleRecordCheck::Ok);
}

// Numbers that are finite but past what the engine can draw, as files, pastes and presets brought them (the
// rasterizer divided by zero for an extrusion of 1e10; the view volume refused a field of view of 0), and
// the edges of what the program's own controls make, which must still be read.
TEST(TitleRecord, NumbersAreBoundedToWhatTheEngineDraws) {
  struct Case {
    const char* what;
    std::size_t offset;
    bool isDouble;
    double value;
    bool accepted;
  };
  // Cases come from both sides of the ranges in kRecordFieldBounds and kLightFieldBounds. The
  // field of view must lie in 0.01 to 179, so 0 and 180 fail while 0.2 and 120 pass. Fields
  // nothing computes with accept any finite number, even 1e300. The refused floats stay below the
  // float maximum of about 3.4e38, so they reach the range check and are not reported as
  // NonFinite.
  const Case cases[] = {
      {"extrusion 1e10", 200, true, 1e10, false},
      {"extrusion 1e35", 200, true, 1e35, false},
      {"extrusion -1", 200, true, -1, false},
      {"extrusion 327.67 (the edit's largest)", 200, true, 327.67, true},
      {"bevelBorder 1e20", 208, true, 1e20, false},
      {"bevelIntensity 20.5 (the renderer makes it 0)", 584, true, 20.5, true},
      {"bevelIntensity -0.1", 584, true, -0.1, true},
      {"bevelIntensity 1e30", 584, true, 1e30, false},
      {"titleSize 0", 176, true, 0, false},
      {"spacing 50 (a thousand presses)", 184, true, 50, true},
      {"spacing -1", 184, true, -1, false},
      {"insetFraction 2", 232, true, 2, false},
      {"creaseSharp 1e300 (never read)", 248, true, 1e300, true},
      {"fieldOfView 0", 536, false, 0, false},
      {"fieldOfView 180", 536, false, 180, false},
      {"fieldOfView -45", 536, false, -45, false},
      {"fieldOfView 0.2 (the slider's smallest)", 536, false, 0.2, true},
      {"fieldOfView 120 (the slider's largest)", 536, false, 120, true},
      {"cameraZ -1e8", 532, false, -1e8, false},
      {"cameraZ -40 (the slider's farthest)", 532, false, -40, true},
      {"position x 3e38", 300, false, 3e38, false},
      {"position z -327.67", 308, false, -327.67, true},
      {"orientation about z 1e7", 320, false, 1e7, false},
      {"scale 0 (the renderer makes it 1)", 568, false, 0, true},
      {"scale 40", 572, false, 40, true},
      {"scale 1e9", 576, false, 1e9, false},
      {"light 2 position 1e20", 340 + 2 * 44 + 20, false, 1e20, false},
      {"light 1 angle 100 radians", 340 + 44 + 32, false, 100, true},
      {"wrap origin 2e6", 800, false, 2e6, false},
      {"texture scale -1e7", 832, false, -1e7, false},
      {"cameraParamB 1e30 (never read)", 528, false, 1e30, true},
      {"legacyAmbient 1e30", 520, false, 1e30, false},
  };
  for (const Case& c : cases) {
    auto bytes = encoded(TitleRecord{});
    if (c.isDouble) {
      const std::uint64_t u = std::bit_cast<std::uint64_t>(c.value);
      store_le32(&bytes[c.offset], static_cast<std::uint32_t>(u));
      store_le32(&bytes[c.offset + 4], static_cast<std::uint32_t>(u >> 32));
    } else {
      store_le32(&bytes[c.offset], std::bit_cast<std::uint32_t>(static_cast<float>(c.value)));
    }
    TitleRecord back;
    EXPECT_EQ(read_title_record(bytes, back), c.accepted ? TitleRecordCheck::Ok : TitleRecordCheck::OutOfRange)
        << c.what;
  }
  // The same fault is found in a record in memory, without encoding it, and the result also names
  // the field.
  TitleRecord r;
  r.extrusion = 1e10;
  const TitleRecordFault f = find_title_record_fault(r);
  EXPECT_EQ(f.check, TitleRecordCheck::OutOfRange);
  EXPECT_STREQ(f.field, "extrusion");
}

TEST(ImageBuffer, StrideSharingAndLimits) {
  // Rows are padded to 4 bytes: 15 becomes 16, 20 stays, and 5 becomes 8. A width of 0 or a depth
  // that is not supported, such as 16, gives 0.
  EXPECT_EQ(ImageBuffer::stride_for(5, 24), 16);
  EXPECT_EQ(ImageBuffer::stride_for(5, 32), 20);
  EXPECT_EQ(ImageBuffer::stride_for(5, 8), 8);
  EXPECT_EQ(ImageBuffer::stride_for(0, 24), 0);
  EXPECT_EQ(ImageBuffer::stride_for(4, 16), 0);

  ImageBuffer a;
  EXPECT_FALSE(a.allocate(24, 0, 1));
  EXPECT_FALSE(a.allocate(32, 0x10000, 0x10000));  // 16 GiB: refused before allocating
  // A refused allocation leaves the buffer empty, and it can still be allocated afterwards.
  EXPECT_FALSE(a.filled());
  ASSERT_TRUE(a.allocate(24, 5, 2));
  EXPECT_EQ(a.byte_size(), 32u);
  a.mutable_row(1)[0] = 7;
  ImageBuffer b = a;  // a copy shares the pixels until one side writes
  EXPECT_TRUE(b.shares_pixels_with(a));
  // Asking for a writable row gives b its own pixels first, so the 7 written through a must
  // survive.
  b.mutable_row(1)[0] = 9;
  EXPECT_FALSE(b.shares_pixels_with(a));
  EXPECT_EQ(a.row(1)[0], 7);
  EXPECT_EQ(b.row(1)[0], 9);

  ImageBuffer tagged_elsewhere = a;
  // The tag alone decides whether an image is present: this copy keeps its valid header and shared
  // pixels, yet counts as empty.
  tagged_elsewhere.tag = 0;
  EXPECT_FALSE(tagged_elsewhere.filled());
  EXPECT_EQ(check_image_header(tagged_elsewhere), ImageHeaderCheck::Empty);
}
