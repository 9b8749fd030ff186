// The texture and background reader takes only whole pictures the renderer can hold: a file that ends
// early or whose scan data stops short (even when an end marker closes it), whatever size it claims, and a
// picture larger than a renderer surface are refused.
#include <gtest/gtest.h>

#include <functional>

#include "editor/writers/jpeg_io.h"
#include "editor/writers/tests/writers_fixture.h"
#include "platform/testing/test_support.h"

using namespace editor::writers;

namespace {

// The offset of the frame header's height (SOF0 or SOF2), or 0.
std::size_t frame_size_at(const std::vector<std::uint8_t>& b) {
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i + 5;
  return 0;
}

void claim_size(std::vector<std::uint8_t>& b, int width, int height) {
  const std::size_t at = frame_size_at(b);
  ASSERT_NE(at, 0u);
  b[at] = std::uint8_t(height >> 8), b[at + 1] = std::uint8_t(height);
  b[at + 2] = std::uint8_t(width >> 8), b[at + 3] = std::uint8_t(width);
}

}  // namespace

TEST(JpegReadBounds, EarlyEndsAndOversizedPicturesAreRefused) {
  const auto whole_path = kx::testing::output_path("whole.jpg");
  for (int mode : {0, 1}) {
    JpegOptions options;
    options.mode = mode;
    ASSERT_EQ(WriteJpeg(whole_path, options, writers_test::make_picture(96, 80)), 1);
    const auto whole = writers_test::read_file(whole_path);
    struct Case {
      const char* what;
      std::function<void(std::vector<std::uint8_t>&)> change;
      int expected;
    };
    const Case cases[] = {
        {"whole file", [](std::vector<std::uint8_t>&) {}, 1},
        {"cut in half", [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }, 0},
        {"end marker missing", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 2); }, 0},
        {"claims 16000 x 16000 and ends early",
         [](std::vector<std::uint8_t>& b) {
           claim_size(b, 16000, 16000);
           b.resize(943);
         },
         0},
        {"claims 4000 x 4000, scan data stops early, proper end marker",
         [](std::vector<std::uint8_t>& b) {
           claim_size(b, 4000, 4000);
           b.resize(943);
           b.insert(b.end(), {0xFF, 0xD9});
         },
         0},
        {"scan data cut short inside the picture, proper end marker",
         [](std::vector<std::uint8_t>& b) {
           b.resize(b.size() * 3 / 4);
           b.insert(b.end(), {0xFF, 0xD9});
         },
         0},
        {"larger than a surface holds", [](std::vector<std::uint8_t>& b) { claim_size(b, 65000, 65000); }, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode == 0 ? " (progressive)" : " (baseline)"));
      auto bytes = whole;
      c.change(bytes);
      const auto path = kx::testing::output_path("case.jpg");
      writers_test::write_file(path, bytes);
      title::ImageBuffer image;
      EXPECT_EQ(ReadJpeg(path, image), c.expected);
      EXPECT_EQ(image.filled(), c.expected == 1);
      if (c.expected == 1) {
        EXPECT_EQ(image.width, 96);
      }
    }
  }
  EXPECT_LE(kMaxJpegPixels * 4, platform::d3d::kMaxSurfaceBytes);
}
