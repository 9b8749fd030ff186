/*
 * Writes GIFs with WriteGif and lets outside tools judge the result: exiftool reads the version,
 * gifsicle and giftext the blocks, ImageMagick the pixels. The expected pixels come from a
 * separate QuantizeForGif call with the same image, mask, colour count and dither setting, so the
 * tests need quantization to give the same answer twice. That answer goes through expected_rgba
 * and is compared with ImageMagick's raw output in expect_same_pixels. One test writes a
 * three-frame animation, the other single images.
 */
#include <gtest/gtest.h>

#include "editor/writers/gif_writer.h"
#include "editor/writers/tests/writers_fixture.h"
#include "platform/testing/test_support.h"

using namespace editor::writers;
using kx::testing::output_path;
using kx::testing::run;

namespace {

struct Frame {
  title::ImageBuffer colour;
  title::ImageBuffer mask;
  bool masked;
  // Hundredths of a second: 10 has to show up as "delay 0.10s" in gifsicle's report.
  int delay;
};

// What ImageMagick's decode of a frame must be: our palette looked up at our quantized indices.
std::vector<std::uint8_t> expected_rgba(const GifQuantized& q) {
  std::vector<std::uint8_t> out;
  out.reserve(q.indices.size() * 4);
  for (std::uint8_t i : q.indices) {
    // This test must come before the lookup, because the transparent index lies one past the last
    // palette entry and at() would throw on it.
    if (int(i) == q.transparentIndex) {
      out.insert(out.end(), {0, 0, 0, 0});
    } else {
      const auto& c = q.palette.at(i);
      out.insert(out.end(), {c[0], c[1], c[2], 255});
    }
  }
  return out;
}

// Transparent pixels compare by alpha only (their colour is whatever the decoder puts there).
void expect_same_pixels(const std::vector<std::uint8_t>& want, const std::uint8_t* got, const char* what) {
  // Mismatches are counted, so a bad frame gives one failure with a total instead of thousands.
  // The loop is bounded by want alone, so callers first assert that got is as long.
  std::size_t bad = 0;
  for (std::size_t i = 0; i < want.size(); i += 4) {
    bool ok = want[i + 3] == 0
                  ? got[i + 3] == 0
                  : std::equal(want.begin() + std::ptrdiff_t(i), want.begin() + std::ptrdiff_t(i + 4), got + i);
    bad += !ok;
  }
  EXPECT_EQ(bad, 0u) << what;
}

}  // namespace

TEST(GifExternal, AnimationHeaderBlocksAndEveryFrameDecodeAsWritten) {
  const int w = 200, h = 37;  // 37 rows: every interlace pass ends on a partial group
  std::vector<Frame> frames;
  frames.push_back({writers_test::make_picture(w, h, 24, 1), writers_test::make_mask(w, h), true, 10});
  frames.push_back({writers_test::make_noise(w, h, 5), {}, false, 25});  // fills the LZW table repeatedly
  frames.push_back({writers_test::make_picture(w, h, 24, 3), writers_test::make_mask(w, h), true, 40});
  for (bool interlace : {false, true}) {
    SCOPED_TRACE(interlace ? "interlaced" : "progressive rows");
    auto path = output_path(interlace ? "interlaced.gif" : "plain.gif");
    // One options object serves all frames of a file, since WriteGif keeps the open file in it
    // between calls.
    GifOptions o;
    o.interlace = interlace;
    o.dither = 1;
    o.colours = 256;
    std::vector<GifQuantized> quantized;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const Frame& f = frames[i];
      // The first frame opens the file (1), middle frames extend it (2) and the last completes it
      // (3); three frames give 1, 2, 3.
      o.frameKind = i == 0 ? 1 : i + 1 == frames.size() ? 3 : 2;
      o.delay = f.delay;
      const title::ImageBuffer* mask = f.masked ? &f.mask : nullptr;
      ASSERT_EQ(WriteGif(path, o, f.colour, mask), 1);
      GifQuantized q;
      // Must repeat what WriteGif was given, with true standing for o.dither = 1, or the indices
      // would not match the file.
      ASSERT_TRUE(QuantizeForGif(f.colour, mask, o.colours, true, q));
      quantized.push_back(std::move(q));
    }
    // The noise frame has no mask, so no slot goes to transparency and all 256 entries can be
    // colours.
    EXPECT_EQ(quantized[1].palette.size(), 256u);

    auto version = run({"exiftool", "-s3", "-GIFVersion", path.string()});
    EXPECT_EQ(version.output.substr(0, 3), "89a");
    auto info = run({"gifsicle", "--info", path.string()}).output;
    EXPECT_NE(info.find("3 images"), std::string::npos) << info;
    EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
    EXPECT_NE(info.find("delay 0.10s"), std::string::npos) << info;
    EXPECT_NE(info.find("delay 0.25s"), std::string::npos) << info;
    EXPECT_NE(info.find("delay 0.40s"), std::string::npos) << info;
    EXPECT_NE(info.find("transparent " + std::to_string(quantized[0].transparentIndex)), std::string::npos) << info;
    EXPECT_NE(info.find("disposal background"), std::string::npos) << info;
    EXPECT_NE(info.find("local color table [256]"), std::string::npos) << info;
    // Checks both directions: the word must appear in the interlaced file and be absent from the
    // plain one.
    EXPECT_EQ(info.find("interlaced") != std::string::npos, interlace) << info;
    auto text = run({"giftext", path.string()}).output;
    EXPECT_NE(text.find("GIF89 application block"), std::string::npos);
    EXPECT_NE(text.find("Transparent Index: " + std::to_string(quantized[2].transparentIndex)), std::string::npos);
    EXPECT_NE(text.find("Image Has Color Map"), std::string::npos);
    EXPECT_NE(text.find("GIF file terminated normally"), std::string::npos);

    auto rgba = writers_test::magick({path.string(), "rgba:-"});
    // ImageMagick puts the frames one after another: 200 * 37 * 4 = 29600 bytes each, 88800 for
    // the three.
    const std::size_t frame_bytes = std::size_t(w) * h * 4;
    // Has to stop the test on a mismatch, as the comparison below indexes rgba by whole frames.
    ASSERT_EQ(rgba.size(), frame_bytes * frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
      expect_same_pixels(expected_rgba(quantized[i]), rgba.data() + i * frame_bytes,
                         ("frame " + std::to_string(i)).c_str());
  }
}

TEST(GifExternal, SingleImagesDecodeAsWritten) {
  struct Case {
    const char* name;
    int colours;
    bool dither, interlace, masked;
  };
  auto picture = writers_test::make_picture(123, 77, 24, 9);
  auto mask = writers_test::make_mask(123, 77);
  for (const Case& c : {Case{"236 dithered", 236, true, false, false}, Case{"16 plain", 16, false, true, false},
                        Case{"masked", 64, true, true, true}}) {
    SCOPED_TRACE(c.name);
    auto path = output_path("single.gif");
    GifOptions o;
    o.colours = c.colours;
    o.dither = c.dither;
    o.interlace = c.interlace;
    const title::ImageBuffer* m = c.masked ? &mask : nullptr;
    ASSERT_EQ(WriteGif(path, o, picture, m), 1);
    GifQuantized q;
    ASSERT_TRUE(QuantizeForGif(picture, m, c.colours, c.dither, q));
    // The transparent index counts towards the limit: the masked case asks for 64 colours and may
    // have at most 63 palette entries.
    EXPECT_LE(int(q.palette.size()) + c.masked, c.colours);
    auto version = run({"exiftool", "-s3", "-GIFVersion", path.string()});
    // Transparency needs an extension block that 87a does not have, so the mask alone decides the
    // version here.
    EXPECT_EQ(version.output.substr(0, 3), c.masked ? "89a" : "87a");
    auto rgba = writers_test::magick({path.string(), "rgba:-"});
    ASSERT_EQ(rgba.size(), q.indices.size() * 4);
    expect_same_pixels(expected_rgba(q), rgba.data(), c.name);
  }
}
