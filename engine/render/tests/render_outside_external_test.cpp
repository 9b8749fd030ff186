/*
 * Holds the renderer against two outside programs. One test draws the title, hands the scene and
 * viewport of that same renderer to the GL reference and compares the two pictures pixel by pixel.
 * The other saves packed DIBs as BMP files, has ImageMagick decode them and compares the result
 * with the 24-bit read-back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/render/antialias_settings.h"
#include "engine/render/tests/gl_reference_fixture.h"
#include "engine/render/tests/render_fixture.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"

using namespace rendertest;

// The same title mesh drawn by Mesa's llvmpipe with the same projection: the same silhouette and the same lit
// colour of the flat front faces.
TEST_F(RenderTest, MatchesLlvmpipe) {
  glref::GlReference gl;
  ASSERT_TRUE(gl.ok()) << gl.why();
  engine::SetQualityLevel(0);
  const int w = 320, h = 240;
  auto r = make(32, w, h);
  ASSERT_EQ(r->Redraw(), 1);
  const auto ours = window.bgr;
  gl.load(glref::scene_from(*r->m_scene, *r->m_view.viewport, (record.renderFlags & title::kRenderLighting) != 0));
  const auto theirs = gl.render(w, h, 1, {{0.0, 0.0}});
  write_bmp(kx::testing::output_path("ours.bmp"), w, h, ours);
  write_bmp(kx::testing::output_path("llvmpipe.bmp"), w, h, theirs);
  // Lit means not pure black, so a covered pixel that shades to black counts as background in
  // either picture.
  auto lit = [&](const std::vector<std::uint8_t>& p, int x, int y) {
    const std::uint8_t* q = &p[(std::size_t(y) * w + x) * 3];
    return (q[0] | q[1] | q[2]) != 0;
  };
  long both = 0, either = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      both += lit(ours, x, y) && lit(theirs, x, y);
      either += lit(ours, x, y) || lit(theirs, x, y);
    }
  // A floor on the union keeps two nearly empty pictures from passing as a match.
  ASSERT_GT(either, 5000);
  // Shared pixels over the union: of 10000 lit in either, at least 9900 must be lit in both.
  EXPECT_GE(double(both) / double(either), 0.99);
  // The lit colour of the faces: compared inside both silhouettes, away from their edges.
  long diff = 0, samples = 0;
  // The border is left out so that the 3 x 3 neighbourhood stays inside the picture.
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      bool inside = true;
      for (int j = -1; j <= 1 && inside; ++j)
        for (int i = -1; i <= 1 && inside; ++i) inside = lit(ours, x + i, y + j) && lit(theirs, x + i, y + j);
      if (!inside) continue;
      const std::uint8_t* o = &ours[(std::size_t(y) * w + x) * 3];
      const std::uint8_t* t = &theirs[(std::size_t(y) * w + x) * 3];
      diff += std::abs(o[0] - t[0]) + std::abs(o[1] - t[1]) + std::abs(o[2] - t[2]);
      ++samples;
    }
  ASSERT_GT(samples, 3000);
  // The mean is per channel: 3000 samples are 9000 values, whose differences may add up to 13500.
  EXPECT_LE(double(diff) / double(samples * 3), 1.5) << gl.renderer();
}

// Packed DIBs of every quality level read by ImageMagick, which must see our pixels in our order.
TEST_F(RenderTest, DibsReadByImageMagick) {
  ASSERT_TRUE(kx::testing::have_program("convert")) << "ImageMagick missing: run scripts/install-deps.sh";
  for (int level : {0, 2}) {
    engine::SetQualityLevel(level);
    auto r = make(32, 61, 37);  // odd width: padded rows
    title::ImageBuffer img;
    ASSERT_EQ(r->GetImage24(img), 1);
    HGLOBAL dib = r->CreateDIB(61, 37);
    ASSERT_NE(dib, 0u);
    const std::uint64_t size = platform::win::GlobalSize(dib);
    const auto* p = static_cast<const std::uint8_t*>(platform::win::GlobalLock(dib));
    const auto path = kx::testing::output_path("q" + std::to_string(level) + ".bmp");
    {
      // The inner block closes the stream, so the file is complete before convert opens it.
      std::ofstream out(path, std::ios::binary);
      // A packed DIB starts at its info header, so the 14-byte file header is added here: 14 + 40
      // + 37 rows of 184 bytes make 6862.
      const std::uint32_t file = std::uint32_t(14 + size);
      const std::uint8_t fh[14] = {'B',
                                   'M',
                                   std::uint8_t(file),
                                   std::uint8_t(file >> 8),
                                   std::uint8_t(file >> 16),
                                   std::uint8_t(file >> 24),
                                   0,
                                   0,
                                   0,
                                   0,
                                   54,
                                   0,
                                   0,
                                   0};
      out.write(reinterpret_cast<const char*>(fh), 14);
      out.write(reinterpret_cast<const char*>(p), std::streamsize(size));
    }
    platform::win::GlobalUnlock(dib);
    platform::win::GlobalFree(dib);
    // rgb:- writes bare top-down red, green, blue bytes to standard output, 61 * 37 * 3 = 6771 of
    // them.
    const auto res = kx::testing::run({"convert", path.string(), "-depth", "8", "rgb:-"});
    ASSERT_EQ(res.status, 0) << res.output;
    ASSERT_EQ(res.output.size(), std::size_t(61 * 37 * 3));
    int worst = 0;
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 61; ++x)
        for (int c = 0; c < 3; ++c) {
          // char may be signed; without the cast, values above 127 would turn negative.
          const int theirs = std::uint8_t(res.output[(std::size_t(y) * 61 + x) * 3 + c]);
          // 2 - c maps red, green, blue to the image's blue, green, red order: c = 0 reads byte 2.
          const int mine = img.row(y)[3 * x + 2 - c];
          worst = std::max(worst, std::abs(theirs - mine));
        }
    EXPECT_LE(worst, 1) << level;  // the DIB's two-step average may differ by one from the image's
  }
}
