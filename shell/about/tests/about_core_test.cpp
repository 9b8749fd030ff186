/*
 * Exercises the windowless parts of the about box: picture decoding, box geometry, word wrapping
 * and the choice of web page. The picture tests read files below KX_SOURCE_DIR, while the layout
 * and web tests work on literals alone. Damaged pictures are made from a good one or written out
 * byte by byte, and one test also compares the trace text that a refusal leaves. The geometry test
 * feeds the layout's result into the paint step, so it also checks that the two agree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/testing/trace_capture.h"
#include "shell/about/core/about_layout.h"
#include "shell/about/core/gif_picture.h"
#include "shell/about/core/web_target.h"

namespace about {
namespace {

// A file that cannot be opened gives an empty vector, so a wrong path shows up as a refused decode
// and not as an error here.
std::vector<std::uint8_t> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AboutPicture, DecodesTheLibraryPicturesFromMemory) {
  for (const char* folder : {"res_about", "res_lm_about"}) {
    const auto gif = read(std::string(KX_SOURCE_DIR "/shell/about/") + folder + "/picture.gif");
    const auto p = decode_gif(gif);
    ASSERT_TRUE(p) << folder;
    EXPECT_EQ(p->width, 460);
    EXPECT_EQ(p->height, 90);
    EXPECT_EQ(p->pixels.size(), 460u * 90u);
    EXPECT_EQ(p->palette.size(), 256u);
    EXPECT_EQ(picture_rgb(*p).size(), 460u * 90u * 3u);
  }
}

TEST(AboutPicture, RefusesDamagedFiles) {
  const auto gif = read(KX_SOURCE_DIR "/shell/about/res_about/picture.gif");
  EXPECT_FALSE(decode_gif({}));
  // Six bytes hold just the signature and version, so the screen size is missing.
  EXPECT_FALSE(decode_gif(std::span(gif).first(6)));
  EXPECT_FALSE(decode_gif(std::span(gif).first(gif.size() / 2)));  // cut inside the raster
  auto zero = gif;
  zero[6] = zero[7] = 0;  // a screen without width
  EXPECT_FALSE(decode_gif(zero));
  // A 1 by 1 screen without a colour table, followed at once by the trailer byte.
  auto text = std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
  EXPECT_FALSE(decode_gif(text));  // no image
}

// A refused picture says why in the shell area: our own checks in our words, the decoder's in its own.
TEST(AboutPicture, RefusalsSayWhy) {
  auto zero = read(KX_SOURCE_DIR "/shell/about/res_about/picture.gif");
  zero[6] = zero[7] = 0;
  {
    // The capture has to exist before the decode runs, or the trace line would not be in said().
    kx::testing::TraceCapture traces("shell");
    EXPECT_FALSE(decode_gif(zero));
    EXPECT_EQ(traces.said(), "kx-trace shell: About picture refused: screen size 0 or beyond 2^26 pixels\n");
  }
  const std::vector<std::uint8_t> no_image = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
  for (const auto& gif : {std::vector<std::uint8_t>{}, no_image}) {
    kx::testing::TraceCapture traces("shell");
    EXPECT_FALSE(decode_gif(gif));
    const std::string said = traces.said();
    const std::string lead = "kx-trace shell: About picture refused: ";
    EXPECT_EQ(said.rfind(lead, 0), 0u) << said;
    // The extra 1 stands for the closing newline, so at least one character of reason must follow
    // the lead.
    EXPECT_GT(said.size(), lead.size() + 1) << said;
  }
}

TEST(AboutLayout, BoxAndButtons) {
  LayoutInput in;
  in.u = 2;
  in.v = 2;
  in.picture_w = 460;
  in.picture_h = 90;
  in.body_h = 60;
  in.notice_h = 30;
  in.web_h = 18;
  in.frame_w = 3;
  in.frame_h = 3;
  in.caption_h = 20;
  in.button_w = 100;
  in.button_h = 28;
  const AboutLayout l = layout_about_box(in);
  // The sum is 242; the dialog height below is then 20 + 6 + 36 + 242 + 28 = 332.
  EXPECT_EQ(l.y, 8 + 90 + 60 + 8 + 20 + 30 + 8 + 18);
  EXPECT_EQ(l.dialog.cx, 460 + 24 + 6);
  EXPECT_EQ(l.dialog.cy, 20 + 6 + 36 + l.y + 28);
  EXPECT_EQ(l.picture.left, 12);
  EXPECT_EQ(l.picture.top, 12);
  EXPECT_EQ(l.picture.bottom - l.picture.top, l.y);
  // Three slots of 100 and 32 units of spacing are centred in the width of 490, which gives 79.
  const int row_x = (490 - 300 - 32) / 2;
  EXPECT_EQ(l.ok_button.left, row_x);
  EXPECT_EQ(l.web_button.left, row_x + 2 * (100 + 8));  // the middle slot stays empty
  EXPECT_EQ(l.ok_button.top, l.y + 20);

  // The paint step takes l.y as input. Its web line starts at 186 + 30 + 8 = 224, and 224 plus the
  // line height of 18 is again 242.
  const AboutPaint p = paint_about_box({2, 2, 460, l.y, 90, 60, 30});
  EXPECT_EQ(p.body.top, 98);
  EXPECT_EQ(p.body.left, 4);
  EXPECT_EQ(p.bar.top, 98 + 60 + 8 + 6);
  EXPECT_EQ(p.bar.bottom, 98 + 60 + 8 + 14);
  EXPECT_EQ(p.notice.top, 98 + 60 + 8 + 20);
  EXPECT_EQ(p.notice.left, 2);
  EXPECT_EQ(p.web.top, p.notice.top + 30 + 8);
}

TEST(AboutLayout, WordWrap) {
  // One unit per character makes the limits countable: "Thank you" has 9 and fits in 10, while
  // adding " for" would make 13.
  const auto width = [](std::string_view s) { return static_cast<int>(s.size()); };
  EXPECT_EQ(wrap_words("Thank you for using it.\n\nWe hope", 10, width),
            (std::vector<std::string>{"Thank you", "for using", "it.", "", "We hope"}));
  // A word wider than the limit stays whole on its own line instead of being split.
  EXPECT_EQ(wrap_words("averyveryverylongword end", 5, width),
            (std::vector<std::string>{"averyveryverylongword", "end"}));
}

TEST(AboutWebPage, TargetAndAddressRules) {
  // The stub knows a single path, so the result does not depend on the disk. That path also
  // demands that the backslash becomes a slash and that the folder's trailing slash is not
  // doubled.
  const auto exists = [](const std::string& p) { return p == "/opt/zinnia/upgrade/index.htm"; };
  EXPECT_EQ(web_target("/opt/zinnia/", "upgrade\\index.htm", "https://x.example/", exists),
            "/opt/zinnia/upgrade/index.htm");
  EXPECT_EQ(web_target("/opt/other", "upgrade\\index.htm", "https://x.example/", exists), "https://x.example/");
  // With no local page the address decides, and other schemes, option-like text, a blank, a
  // missing host and an empty text must all give no target.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "--help", "https://a b", "http://", ""})
    EXPECT_FALSE(web_target("/opt/other", "upgrade\\index.htm", bad, exists)) << bad;
  EXPECT_TRUE(is_web_address("HTTP://www.kestrix.example/zinnia3d/"));
}

}  // namespace
}  // namespace about
