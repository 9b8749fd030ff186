// The renderer's one entry for scene changes: each part of a set reaches the scene as the record says,
// pictures reloaded keep the switch the caller names, and every set leaves the read-backs stale.
#include <gtest/gtest.h>

#include "engine/render/tests/render_fixture.h"
#include "title/title_field_groups.h"

using namespace rendertest;
using title::SceneUpdate;
using title::update;

TEST_F(RenderTest, SceneUpdatesReloadPicturesUnderTheSwitchTheyName) {
  auto r = make();
  ASSERT_EQ(r->m_initialised, 1);
  // The background: loaded and shown, unless the switch is named too and was off.
  record.backgroundImage = solid_image(8, 4, 1, 2, 3);
  record.backgroundImageOn = 0;
  r->ApplySceneUpdates(update(SceneUpdate::BackgroundImage) | update(SceneUpdate::BackgroundSwitch));
  EXPECT_EQ(record.backgroundImageOn, 0);
  EXPECT_EQ(r->m_backgroundShown, 0);
  ASSERT_NE(r->m_backgroundTexture, nullptr);
  r->ApplySceneUpdates(update(SceneUpdate::BackgroundImage));
  EXPECT_EQ(record.backgroundImageOn, 1);
  EXPECT_EQ(r->m_backgroundShown, 1);
  record.backgroundImageOn = 0;
  r->ApplySceneUpdates(update(SceneUpdate::BackgroundSwitch));
  EXPECT_EQ(r->m_backgroundShown, 0);
  // The texture: loaded and shown, then hidden when that is named with it.
  record.texture = solid_image(4, 4, 9, 9, 9);
  r->ApplySceneUpdates(update(SceneUpdate::TextureWrap) | update(SceneUpdate::Texture) |
                       update(SceneUpdate::HideTexture));
  EXPECT_EQ(r->m_textureShown, 0);
  EXPECT_FALSE(record.texture_applied());
  r->ApplySceneUpdates(update(SceneUpdate::ShowTexture));
  EXPECT_EQ(r->m_textureShown, 1);
  EXPECT_TRUE(record.texture_applied());
}

TEST_F(RenderTest, SceneUpdatesOfLightsFollowTheSwitchesOrNameOneLight) {
  auto r = make();
  ASSERT_EQ(r->m_initialised, 1);
  ASSERT_EQ(r->m_lightAttached[0], 1);
  ASSERT_EQ(r->m_lightAttached[3], 0);
  // All lights from their switches; the colour of a light that stays off is not taken.
  record.lights[0].on = 0;
  record.lights[3].on = 1;
  record.lights[3].color = {0, 0, 255};
  record.lights[0].color = {0, 0, 0};
  const float before = r->m_lights[0]->colour().r;
  r->ApplySceneUpdates(title::kLightFields.scene);
  EXPECT_EQ(r->m_lightAttached[0], 0);
  EXPECT_EQ(r->m_lightAttached[3], 1);
  EXPECT_FLOAT_EQ(r->m_lights[3]->colour().r, 1.0f);
  EXPECT_FLOAT_EQ(r->m_lights[0]->colour().r, before);
  // One light's own parts reach that light only.
  record.lights[1].color = {0, 0, 255};
  record.lights[2].color = {0, 0, 255};
  r->ApplySceneUpdates(update(SceneUpdate::LightColour, 2) | update(SceneUpdate::DisableLight, 1));
  EXPECT_FLOAT_EQ(r->m_lights[2]->colour().g, 1.0f);
  EXPECT_LT(r->m_lights[1]->colour().g, 1.0f);
  EXPECT_EQ(r->m_lightAttached[1], 0);
  EXPECT_EQ(record.lights[1].on, 0);
}

TEST_F(RenderTest, SceneUpdatesRebuildOnceFromTheLargerLevelAndLeaveReadBacksStale) {
  auto r = make();
  ASSERT_EQ(r->m_initialised, 1);
  const struct {
    title::SceneUpdates updates;
    bool rebuilt;
  } cases[] = {
      {title::kExtrusionFields.scene | title::kBevelFields.scene, true},
      {title::kSpacingFields.scene, true},
      {title::kSurfaceColourFields.scene, false},
      {update(SceneUpdate::TitlePosition), false},
      {0, false},
  };
  for (const auto& c : cases) {
    r->m_fresh = 0;
    const auto mesh = r->m_mesh;
    EXPECT_EQ(r->ApplySceneUpdates(c.updates), 1);
    EXPECT_EQ(r->m_mesh != mesh, c.rebuilt) << c.updates;
    EXPECT_EQ(r->m_fresh, 0xFF) << c.updates;
  }
  // A rebuild takes the colour with it.
  record.surfaceColor = {0, 255, 255};
  r->ApplySceneUpdates(title::kShapeFields.scene | title::kSurfaceColourFields.scene);
  EXPECT_EQ(r->m_mesh->colour(), 0xFFFF0000u);
}
