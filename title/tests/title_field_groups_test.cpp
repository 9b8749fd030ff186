// The rows of the record's groups against the numbers the undo history and the key frames store, the
// scene updates of the difference bits, and the set arithmetic of scene updates.
#include "title/title_field_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <vector>

using namespace title;
using namespace title::key_frame;

// The expected numbers are literals rather than the kGroup and kDiff names, so renumbering a
// constant fails here although the rows still compile. A joined row ORs its parts: location with
// lens gives 512 | 16 = 0x210 for undo and 0x60 | 0x180 = 0x1E0 for key frames. Text and spacing
// expect 0 because their rows are not keyed.
TEST(FieldGroups, RowsCarryTheStoredGroupAndDifferenceNumbers) {
  const struct {
    const char* name;
    std::int32_t undo, expectedUndo;
    std::uint32_t keyFrame, expectedKeyFrame;
  } rows[] = {
      {"shape", kShapeFields.undo, 1, kShapeFields.keyFrame, 0x3},
      {"light and colour", kLightColourFields.undo, 2, kLightColourFields.keyFrame, 0x3FE1C},
      {"texture", kTextureFields.undo, 4, kTextureFields.keyFrame, 0x40000},
      {"camera", kCameraFields.undo, 16, kCameraFields.keyFrame, 0x180},
      {"background", kBackgroundFields.undo, 32, kBackgroundFields.keyFrame, 0x80000},
      {"text", kTextFields.undo, 128, kTextFields.keyFrame, 0},
      {"spacing", kSpacingFields.undo, 256, kSpacingFields.keyFrame, 0},
      {"placement", kPlacementFields.undo, 512, kPlacementFields.keyFrame, 0x60},
      {"location and lens", join(kLocationFields, kLensFields).undo, 0x210, join(kLocationFields, kLensFields).keyFrame,
       0x1E0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.undo, r.expectedUndo) << r.name;
    EXPECT_EQ(r.keyFrame, r.expectedKeyFrame) << r.name;
  }
}

// The whole update word is compared, so a superfluous update fails as well as a lost one.
// Extrusion together with bevel must equal the bevel rebuild alone, because the earlier stage
// takes in the later one. The shifted cases pick lights 2 and 3, counted from 0, and
// kDiffDistinctEnds matches no row.
TEST(FieldGroups, DifferenceBitsAskForTheirSetters) {
  const struct {
    std::uint32_t bits;
    SceneUpdates updates;
  } cases[] = {
      {kDiffExtrusion, rebuild(kBuildFromExtrusion)},
      {kDiffExtrusion | kDiffBevel, rebuild(kBuildFromBevel)},
      {kDiffSurface | kDiffShininess, update(SceneUpdate::TitleColour) | update(SceneUpdate::Shininess)},
      {kDiffSpecular, update(SceneUpdate::SpecularColour)},
      {kDiffOrientation | kDiffPosition, update(SceneUpdate::TitleOrientation) | update(SceneUpdate::TitlePosition)},
      {kDiffCameraZ | kDiffFieldOfView, update(SceneUpdate::CameraPosition) | update(SceneUpdate::CameraAngle)},
      {kDiffLightPlacement << 2, update(SceneUpdate::LightPlacement, 2)},
      {kDiffLightColour << 3, update(SceneUpdate::LightColour, 3)},
      {kDiffAmbient | kDiffTextureWrap | kDiffBackgroundColour,
       update(SceneUpdate::AmbientLight) | update(SceneUpdate::TextureWrap) | update(SceneUpdate::BackgroundColour)},
      {kDiffDistinctEnds, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(key_frame_updates(c.bits), c.updates) << std::hex << c.bits;
}

TEST(FieldGroups, EachPartAndLightHasItsBitAndJoinedRebuildsKeepTheLarger) {
  std::set<SceneUpdates> bits;
  std::size_t parts = 0;
  for (int p = 0; p < kSceneUpdateCount; ++p) {
    const auto part = static_cast<SceneUpdate>(p);
    for (int light = 0; light < (is_light_part(part) ? 4 : 1); ++light, ++parts) {
      const SceneUpdates u = update(part, light);
      EXPECT_EQ(std::popcount(u), 1) << p;
      EXPECT_FALSE(rebuild_level(u)) << p;
      bits.insert(u);
    }
  }
  // Two parts or lights sharing a bit would collapse into one set entry and leave the set smaller
  // than the count.
  EXPECT_EQ(bits.size(), parts);
  for (int a = kBuildNewCells; a <= kBuildFromExtrusion; ++a) {
    for (SceneUpdates bit : bits) EXPECT_EQ(rebuild(BuildLevel(a)) & bit, 0u) << a;
    for (int b = kBuildNewCells; b <= kBuildFromExtrusion; ++b) {
      // The Lights bit is mixed in to show that part bits do not disturb the level read back. The
      // smaller level wins, since a rebuild from an earlier stage redoes the later ones too.
      const SceneUpdates joined = rebuild(BuildLevel(a)) | rebuild(BuildLevel(b)) | update(SceneUpdate::Lights);
      EXPECT_EQ(rebuild_level(joined), BuildLevel(std::min(a, b)));
    }
  }
  EXPECT_EQ(rebuild_level(kTextFields.scene | kShapeFields.scene), kBuildNewCells);
  EXPECT_EQ(rebuild_level(kFontFields.scene | kSpacingFields.scene), kBuildGlyphs);
}

TEST(FieldGroups, ClearingEveryFieldLeavesNothingStored) {
  TitleRecord r;
  ASSERT_TRUE(r.texture.allocate(24, 2, 2));
  ASSERT_TRUE(r.backgroundImage.allocate(24, 2, 2));
  // recordSize is a field like the others, so even that word must become 0. The pixels are checked
  // separately below because the encoder writes pointer words as 0 whether or not an image holds
  // pixels.
  kRecordFields.clear(r);
  std::vector<std::uint8_t> bytes;
  encode_title_record(bytes, r);
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(kTitleRecordSize, 0));
  EXPECT_EQ(r.texture.pixels(), nullptr);
  EXPECT_EQ(r.backgroundImage.pixels(), nullptr);
}
