#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/antialias_settings.h"
#include "engine/render/tests/render_fixture.h"
#include "platform/testing/test_support.h"

using namespace rendertest;

// The default title ("ZINNIA 3D", Arial, triangulator seed pinned) at quality levels 0, 2 and 5 on 24-bit
// and 16-bit displays, against stored pictures. KX_RENDER_GOLDEN_UPDATE=1 writes the stored pictures anew.
TEST_F(RenderTest, GoldenPicturesOfTheDefaultTitle) {
  const auto golden_dir = std::filesystem::path(KX_SOURCE_DIR) / "engine/render/tests/golden";
  const bool update = std::getenv("KX_RENDER_GOLDEN_UPDATE") != nullptr;
  for (int depth : {24, 16})
    for (int level : {0, 2, 5}) {
      engine::SetQualityLevel(level);
      title::TitleRecord fresh;
      record = fresh;
      auto r = make(depth, 160, 120);
      ASSERT_EQ(r->m_initialised, 1);
      ASSERT_EQ(r->Redraw(), 1);
      ASSERT_EQ(window.width, 160);
      const std::string name = "default_d" + std::to_string(depth) + "_q" + std::to_string(level) + ".bmp";
      write_bmp(kx::testing::output_path(name), 160, 120, window.bgr);
      if (update) {
        std::filesystem::create_directories(golden_dir);
        write_bmp(golden_dir / name, 160, 120, window.bgr);
        continue;
      }
      int w = 0, h = 0;
      std::vector<std::uint8_t> want;
      ASSERT_TRUE(read_bmp(golden_dir / name, w, h, want)) << name;
      ASSERT_EQ(w, 160);
      ASSERT_EQ(h, 120);
      // Identical on one machine; a little room for another FreeType's hinting of the outline.
      long total = 0, differing = 0;
      for (std::size_t i = 0; i < want.size(); i += 3) {
        const int d = std::abs(want[i] - window.bgr[i]) + std::abs(want[i + 1] - window.bgr[i + 1]) +
                      std::abs(want[i + 2] - window.bgr[i + 2]);
        total += d;
        differing += d > 6;
      }
      EXPECT_LT(double(total) / double(want.size()), 0.5) << name;
      EXPECT_LT(differing, 160 * 120 / 100) << name;
      EXPECT_GT(lit_pixels(window.bgr), 1000) << name;
    }
}
