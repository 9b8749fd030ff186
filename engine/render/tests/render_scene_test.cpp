#include <gtest/gtest.h>

#include <cmath>

#include "engine/glyph/d3d_font.h"
#include "engine/render/tests/render_fixture.h"
#include "engine/support/colour.h"
#include "platform/d3d/fault_hook.h"

using namespace rendertest;

TEST_F(RenderTest, TextureSidesBecomePowersOfTwo) {
  struct Case {
    int w, h, ew, eh;
  } cases[] = {{300, 200, 256, 256}, {401, 100, 512, 128}, {64, 64, 64, 64}, {3, 257, 4, 256}};
  for (const Case& c : cases) {
    record.texture = solid_image(c.w, c.h, 10, 20, 30);
    const auto before = record.texture.block();
    record.textureState = 0;
    auto r = make();
    ASSERT_EQ(r->m_initialised, 1);
    EXPECT_EQ(record.texture.width, c.ew);
    EXPECT_EQ(record.texture.height, c.eh);
    EXPECT_EQ(record.texture.bitsPerPixel, 24);
    EXPECT_EQ(record.texture.row(c.eh - 1)[3 * (c.ew - 1) + 2], 30);  // red survives the round trip
    EXPECT_EQ(record.texture.block() == before, c.w == c.ew && c.h == c.eh) << "untouched only when already right";
    EXPECT_EQ(record.textureState & title::kTextureNotApplied, 0u);
    EXPECT_EQ(r->m_textureShown, 1);
    ASSERT_NE(r->m_texture, nullptr);
    EXPECT_EQ(r->m_texture->width(), c.ew);
  }
  // A texture that cannot be made is simply not shown.
  record.texture = solid_image(8, 8, 1, 2, 3);
  record.textureState = 0;
  ScopedFault f("CreateTextureFromSurface", D3DERR_TEXTURE_CREATE_FAILED);
  auto r = make();
  EXPECT_EQ(r->m_initialised, 1);
  EXPECT_NE(record.textureState & title::kTextureNotApplied, 0u);
}

// 32-bit and 8-bit pictures, which titles may carry, are shown like 24-bit ones instead of being dropped (a
// dropped texture was then left out of the next save): a side above 400 becomes 512 in a 24-bit copy, a
// picture already of the right sides is kept as it is.
TEST_F(RenderTest, ThirtyTwoAndEightBitPicturesAreShownAndKept) {
  auto filled = [](int bits, int w, int h) {
    title::ImageBuffer image;
    EXPECT_TRUE(image.allocate(bits, w, h));
    std::uint8_t* p = image.mutable_pixels();
    for (std::uint64_t i = 0; i < image.byte_size(); ++i)
      p[i] = bits == 8 ? 200 : std::uint8_t(10 * (i % (bits / 8) + 1));
    return image;
  };
  record.texture = filled(32, 1024, 1024);
  record.textureState = 0;
  auto r = make();
  ASSERT_EQ(r->m_initialised, 1);
  EXPECT_EQ(r->m_textureShown, 1);
  EXPECT_EQ(record.textureState & title::kTextureNotApplied, 0u);
  EXPECT_EQ(record.texture.width, 512);
  EXPECT_EQ(record.texture.bitsPerPixel, 24);
  EXPECT_EQ(record.texture.row(511)[3 * 511 + 2], 30);  // red, the third byte of each 32-bit pixel

  record.texture = filled(32, 64, 64);
  const auto block = record.texture.block();
  record.backgroundImage = filled(8, 5, 3);
  record.backgroundImageOn = 1;
  r = make();
  ASSERT_EQ(r->m_initialised, 1);
  EXPECT_EQ(r->m_textureShown, 1);
  EXPECT_TRUE(record.texture.block() == block) << "a 64 x 64 texture keeps its pixels";
  EXPECT_EQ(record.backgroundImageOn, 1);
  ASSERT_NE(r->m_backgroundTexture, nullptr);
  ASSERT_EQ(r->Redraw(), 1);
  ASSERT_GE(window.bgr.size(), 3u);
  EXPECT_EQ(window.bgr[0], 200);  // the grey background, stretched over the view
  EXPECT_EQ(window.bgr[2], 200);
}

TEST_F(RenderTest, BackgroundSwitch) {
  // A record with a background image and the switch off gets it switched on; the image is never resized.
  record.backgroundImage = solid_image(300, 200, 0, 0, 255);
  record.backgroundImageOn = 0;
  auto r = make(32, 32, 24);
  EXPECT_EQ(record.backgroundImageOn, 1);
  EXPECT_EQ(r->m_backgroundShown, 1);
  EXPECT_EQ(record.backgroundImage.width, 300);
  EXPECT_EQ(r->m_scene->background_image(), r->m_backgroundTexture);
  // Apply all settings with the switch off leaves the image off.
  record.backgroundImageOn = 0;
  EXPECT_EQ(r->ApplyAllSettings(), 1);
  EXPECT_EQ(r->m_backgroundShown, 0);
  EXPECT_EQ(r->m_scene->background_image(), nullptr);
  // Switching on without a texture clears the switch.
  record.backgroundImageOn = 1;
  EXPECT_EQ(r->ShowBackgroundImage(), 0);
  EXPECT_EQ(record.backgroundImageOn, 0);
  EXPECT_EQ(r->UpdateBackgroundImage(), 0);
  EXPECT_EQ(record.backgroundImageOn, 1);
  r->Redraw();
  EXPECT_EQ(window.bgr[2], 255);  // red background picture in the corner
  record.backgroundImage.release();
  auto plain = make();
  EXPECT_EQ(record.backgroundImageOn, 0);
}

TEST_F(RenderTest, TextureStateWrapAndShowTexture) {
  record.texture = solid_image(16, 16, 0, 255, 0);
  record.textureState = 0x80000002;
  auto r = make();
  ASSERT_EQ(r->m_initialised, 1);
  EXPECT_EQ(r->m_wrap->params().type, D3DRMWRAP_SPHERE);
  // A new renderer applies a texture it could make, and clears bit 31.
  EXPECT_EQ(r->m_textureShown, 1);
  EXPECT_EQ(record.textureState, 0x00000002u);
  EXPECT_EQ(r->ShowTexture(false), 0);
  EXPECT_EQ(record.textureState, 0x80000002u);
  EXPECT_EQ(r->m_mesh->texture(), nullptr);
  EXPECT_EQ(r->ShowTexture(true), 0);
  EXPECT_EQ(record.textureState, 0x00000002u);
  EXPECT_EQ(r->m_mesh->texture(), r->m_texture);
  // Apply all settings keeps a texture off while bit 31 is set.
  record.textureState = 0x80000002;
  EXPECT_EQ(r->ApplyAllSettings(), 1);
  EXPECT_EQ(r->m_textureShown, 0);
  EXPECT_EQ(r->m_mesh->texture(), nullptr);
  // Wrap 3 and anything above is chrome, both when created and when applied.
  for (std::uint32_t wrap : {3u, 7u}) {
    record.textureState = wrap;
    EXPECT_EQ(r->UpdateTextureWrap(), 0);
    EXPECT_EQ(r->m_wrap->params().type, D3DRMWRAP_CHROME);
  }
}

TEST_F(RenderTest, EnableLightCreatesAndDetaches) {
  auto r = make();
  ASSERT_EQ(r->m_lightFrames[3], nullptr);  // light 3 is off by default
  EXPECT_EQ(r->EnableLight(3, true), 0);
  ASSERT_NE(r->m_lightFrames[3], nullptr);
  EXPECT_EQ(record.lights[3].on, 1);
  EXPECT_EQ(r->m_lightFrames[3]->parent(), r->m_scene.get());
  const auto& pos = record.lights[3].position;
  const auto w = r->m_lightFrames[3]->world();
  EXPECT_FLOAT_EQ(w.m[3][0], pos[0]);
  EXPECT_FLOAT_EQ(w.m[3][2], pos[2]);
  auto frame = r->m_lightFrames[3];
  EXPECT_EQ(r->EnableLight(3, false), 0);
  EXPECT_EQ(record.lights[3].on, 0);
  EXPECT_EQ(r->m_lightFrames[3], frame);  // kept, detached
  EXPECT_EQ(frame->parent(), nullptr);
  EXPECT_EQ(frame->lights().size(), 1u);
  EXPECT_EQ(r->EnableLight(3, true), 0);
  EXPECT_EQ(frame->parent(), r->m_scene.get());
}

TEST_F(RenderTest, ViewVolumeValues) {
  auto r = make();
  ASSERT_EQ(r->m_initialised, 1);
  platform::d3d::Box box;
  r->m_mesh->GetBox(&box);
  ASSERT_LT(box.min.z, box.max.z);
  // Default: camera at -8, the title around z = 0 scaled 0.8.
  const float zmin = box.min.z * 0.8f, zmax = box.max.z * 0.8f;
  EXPECT_NEAR(r->m_view.front, zmin + 8 - 0.5f, 1e-4);
  EXPECT_NEAR(r->m_view.back, zmax + 8 + 0.5f, 1e-4);
  EXPECT_NEAR(r->m_view.viewport->GetField(), r->m_view.front * std::tan(45.0 * 0.008726646259971653), 1e-5);
  // A title 0.2 units in front of the camera: the front plane becomes 0.01.
  record.position = {0, 0, -8.0f + 0.2f - zmin};
  r->UpdateTitlePosition();
  EXPECT_EQ(r->UpdateViewVolume(r->m_view), 0);
  EXPECT_FLOAT_EQ(r->m_view.front, 0.01f);
  EXPECT_GT(r->m_view.back, r->m_view.front);
  // Moving it far away sets the back plane first, so the front never passes it.
  record.position = {0, 0, 500};
  r->UpdateTitlePosition();
  EXPECT_EQ(r->UpdateViewVolume(r->m_view), 0);
  EXPECT_NEAR(r->m_view.front, 500 + zmin + 8 - 0.5f, 1e-2);
}

TEST_F(RenderTest, ApplyChangesFollowsTheDifferenceMask) {
  auto r = make();
  ASSERT_EQ(r->m_initialised, 1);
  record.surfaceColor = {0, 255, 255};
  r->m_fresh = 0;
  auto mesh = r->m_mesh;
  // 0x3: rebuilt from the bevel stage; the colour bit is not looked at.
  EXPECT_EQ(r->ApplyChanges(0x3), 1);
  EXPECT_NE(r->m_mesh, mesh);
  EXPECT_EQ(r->m_fresh, 0xFF);
  EXPECT_EQ(r->ApplyChanges(0x4), 1);
  EXPECT_EQ(r->m_mesh->colour(), 0xFFFF0000u);
  EXPECT_EQ(r->EstimateRebuildCost(0x3), record.charCount * 2);
  EXPECT_EQ(r->EstimateRebuildCost(0x1), record.charCount);
  EXPECT_EQ(r->EstimateRebuildCost(0x4), 0);
  // Scene setters by bit.
  record.ambientColor = {0x7FFF, 0, 255};
  record.backgroundColor = {120, 255, 255};
  record.position = {1, 2, 3};
  record.cameraZ = -12;
  record.lights[1].color = {240, 255, 255};
  record.shininess = 7;
  EXPECT_EQ(r->ApplyChanges(0x20000 | 0x80000 | 0x40 | 0x80 | (0x2000u << 1) | 0x8), 1);
  EXPECT_FLOAT_EQ(r->m_ambient->colour().r, 1.0f);
  EXPECT_FLOAT_EQ(r->m_scene->background().g, 1.0f);
  EXPECT_FLOAT_EQ(r->m_titleFrame->world().m[3][1], 2.0f);
  EXPECT_FLOAT_EQ(r->m_camera->world().m[3][2], -12.0f);
  EXPECT_FLOAT_EQ(r->m_lights[1]->colour().b, 1.0f);
  EXPECT_FLOAT_EQ(r->m_material->power(), 7.0f);
  // 0x20 orients and places; 0x200 << i turns light i.
  record.orientation = {0, 0, 1.5707964f};
  record.lights[0].angles = {0, 0, 0};
  EXPECT_EQ(r->ApplyChanges(0x20 | 0x200), 1);
  const auto t = r->m_titleFrame->world().transform_point({1, 0, 0});
  EXPECT_NEAR(t.x, 1.0f, 1e-5);
  EXPECT_NEAR(t.y, 2.0f + record.scale[0], 1e-5);
  EXPECT_NEAR(r->m_lightFrames[0]->world().m[2][2], 1.0f, 1e-6);
}

TEST_F(RenderTest, MeshLayoutCentresAndScalesTheTitle) {
  record.set_text("H");
  auto one = make();
  platform::d3d::Box a;
  one->m_mesh->GetBox(&a);
  record.set_text("HH");
  auto two = make();
  platform::d3d::Box b;
  two->m_mesh->GetBox(&b);
  // Centred on its advance: symmetric around x = 0 for equal letters; one cell is titleSize high.
  EXPECT_NEAR(b.min.x, -b.max.x, 0.05);
  EXPECT_GT(b.max.x - b.min.x, 1.8f * (a.max.x - a.min.x));
  EXPECT_LT(a.max.y - a.min.y, record.titleSize);
  EXPECT_EQ(two->m_builtCharCount, 2);
  // Spacing 2 adds 0.2 cell heights per character.
  record.spacing = 2.0;
  auto wide = make();
  platform::d3d::Box c;
  wide->m_mesh->GetBox(&c);
  EXPECT_NEAR((c.max.x - c.min.x) - (b.max.x - b.min.x), 0.2 * record.titleSize, 0.02);
  // An empty title: no mesh, origin box, nothing fails.
  record.set_text("");
  auto none = make();
  EXPECT_EQ(none->m_initialised, 1);
  EXPECT_EQ(none->m_mesh->vertex_count(), 0u);
  EXPECT_EQ(none->Redraw(), 1);
}

// 32 characters with every subdivision at its most would take gigabytes: the build stops at the title's
// mesh budget with the memory status, the default title is far inside it.
TEST_F(RenderTest, TitleBeyondTheMeshBudgetIsRefusedWithTheMemoryMessage) {
  record.set_text(std::string(32, 'W'));
  record.curveSteps = record.lineSteps = record.roundSteps = 64;
  record.extrusion = 2.0;
  auto big = make();
  EXPECT_EQ(big->m_buildStatus, 1);  // out of memory: the view shows "A memory error has occurred."
  EXPECT_LE(big->m_mesh->vertex_count(), std::size_t(engine::glyph::CD3DFont::kMaxTitleMeshVertices));
  EXPECT_LT(big->m_builtCharCount, 32);
  EXPECT_EQ(big->Redraw(), 1);        // what was built still draws
  EXPECT_EQ(big->UpdateScene(0), 1);  // a rebuild (a pasted or edited title) shows the message itself
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "A memory error has occurred.");
  record = title::TitleRecord{};
  auto usual = make();
  EXPECT_EQ(usual->m_buildStatus, 0);
  EXPECT_EQ(usual->m_builtCharCount, 9);
  EXPECT_LT(usual->m_mesh->vertex_count(), std::size_t(engine::glyph::CD3DFont::kMaxTitleMeshVertices / 100));
}
