/*
 * Checks that applying a preset item to a title writes the fields its kind owns and leaves the
 * rest alone, and that it reports matching undo groups and scene updates. Items are made by their
 * real folder and sent through the item encoding, so what gets applied has passed the same
 * decoding as an item from a file. Titles are compared by their stored bytes before and after,
 * against tables of owned byte ranges. Further tests cover pictures taken from the directory,
 * pictures that are gone or switched off, and items that have to be refused without a write.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/presets/preset_apply.h"
#include "editor/presets/preset_folders.h"
#include "editor/presets/tests/presets_fixture.h"

using namespace presettest;
using namespace editor::presets;

namespace {

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// What a Light & Color preset asks of the renderer: the surface's colours and every light.
const title::SceneUpdates kColours = update(SceneUpdate::TitleColour) | update(SceneUpdate::Shininess) |
                                     update(SceneUpdate::SpecularColour) | update(SceneUpdate::AmbientLight) |
                                     update(SceneUpdate::Lights);

// Stored-record byte ranges of the fields each kind owns.
const Ranges kShape = {{200, 224}, {264, 268}, {584, 592}};
// The pairs are half-open: {268, 300} covers bytes 268 to 299. A field added to a kind needs its
// stored bytes listed here, or the comparison reports them as changed.
const Ranges kColour = {{268, 300}, {340, 524}, {592, 604}};
const Ranges kTexture = {{540, 568}, {800, 840}};
const Ranges kCamera = {{524, 540}};
const Ranges kBackground = {{324, 340}, {672, 696}};
const Ranges kFontSpacing = {{136, 172}, {184, 192}};

// The parts are neither sorted nor merged, because the comparison tests a byte against every range
// and does not depend on their order.
Ranges join(std::initializer_list<Ranges> parts) {
  Ranges out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<std::uint8_t> stored(const title::TitleRecord& r) {
  std::vector<std::uint8_t> out;
  title::encode_title_record(out, r);
  return out;
}

// The bytes that differ all lie in the owned ranges, and every owned range changed somewhere.
void expect_changes_exactly(const title::TitleRecord& before, const title::TitleRecord& after, const Ranges& owned,
                            const char* what) {
  const auto a = stored(before), b = stored(after);
  for (std::size_t i = 0; i < a.size(); ++i) {
    bool in = false;
    for (auto [from, to] : owned) in = in || (i >= from && i < to);
    if (!in) {
      EXPECT_EQ(a[i], b[i]) << what << ": byte " << i << " changed";
    }
  }
  // One differing byte is enough for a range to count as changed, since neighbouring fields may
  // hold equal values in both titles.
  for (auto [from, to] : owned)
    EXPECT_NE(std::memcmp(&a[from], &b[from], to - from), 0) << what << ": range " << from << " unchanged";
}

class PresetApplyTest : public PresetTest {
 protected:
  // An item of the kind made by its folder from the rich title (pictures go to the store).
  std::unique_ptr<PresetItem> item_from(FolderKind kind, const title::TitleRecord& r) {
    // The folder gets no sample record, so it writes no folder file when it is destroyed at the
    // end of this method, and the directory holds nothing but pictures.
    std::unique_ptr<CPresetFolder> f;
    switch (kind) {
      case FolderKind::Gallery: f = std::make_unique<CGalleryFolder>(dir); break;
      case FolderKind::Style: f = std::make_unique<CStyleFolder>(dir); break;
      case FolderKind::Colour: f = std::make_unique<CColorFolder>(dir); break;
      case FolderKind::Texture: f = std::make_unique<CTextureFolder>(dir); break;
      case FolderKind::Camera: f = std::make_unique<CCameraFolder>(dir); break;
      case FolderKind::Background: f = std::make_unique<CBkgndFolder>(dir); break;
      // Animation items end here, as ApplyPresetItem refuses them anyway.
      default: return nullptr;
    }
    PresetSource src{&r};
    f->AddItem(0, src);
    std::vector<std::uint8_t> bytes;
    // The folder owns its item and dies with this method, so the caller gets a decoded copy. This
    // also runs the item through the checks of decode_item.
    encode_item(bytes, *f->Item(0));
    return decode_item(kind, bytes);
  }
};

}  // namespace

TEST_F(PresetApplyTest, EachKindChangesExactlyItsFields) {
  const title::TitleRecord source = rich_record();
  struct Case {
    FolderKind kind;
    Ranges owned;
    // Sum of the undo group bits expected in a single call. A texture item gives 12, which is 4
    // for the wrap fields plus 8 for the picture, and a background gives 32 + 64 = 96.
    std::uint32_t undo;
    title::SceneUpdates scene;
  } cases[] = {
      {FolderKind::Style, kShape, 1, rebuild(title::kBuildFromBevel)},
      {FolderKind::Colour, kColour, 2, kColours},
      {FolderKind::Texture, kTexture, 12, update(SceneUpdate::TextureWrap) | update(SceneUpdate::Texture)},
      {FolderKind::Camera, kCamera, 16,
       update(SceneUpdate::Camera) | update(SceneUpdate::CameraPosition) | update(SceneUpdate::CameraAngle)},
      {FolderKind::Background, kBackground, 96,
       update(SceneUpdate::BackgroundColour) | update(SceneUpdate::BackgroundImage)},
      {FolderKind::Gallery, join({kShape, kColour, kTexture, kFontSpacing}), 1 + 2 + 128 + 256 + 4 + 8,
       rebuild(title::kBuildGlyphs) | kColours | update(SceneUpdate::TextureWrap) | update(SceneUpdate::Texture)},
  };
  for (const auto& c : cases) {
    auto item = item_from(c.kind, source);
    ASSERT_TRUE(item);
    title::TitleRecord target;  // a new title
    const title::TitleRecord before = target;
    std::vector<std::uint32_t> recorded;
    // The callback sees the target by reference at the moment of the call, so comparing it with
    // the copy proves that undo is recorded while the old values are still in place.
    auto res = ApplyPresetItem(*item, target, dir, ApplyTarget::Title, [&](std::uint32_t g) {
      EXPECT_EQ(stored(target), stored(before)) << "undo recorded after a write";
      recorded.push_back(g);
    });
    ASSERT_TRUE(res);
    const char* what = folder_info(c.kind).fileName;
    expect_changes_exactly(before, target, c.owned, what);
    EXPECT_EQ(recorded, std::vector<std::uint32_t>{c.undo}) << what;
    EXPECT_EQ(res->sceneUpdates, c.scene) << what;
    EXPECT_EQ(title::check_title_record(target), title::TitleRecordCheck::Ok) << what;
    // Among these six kinds the camera is the one that does not ask for the other key frame to
    // follow.
    EXPECT_EQ(res->syncOtherKeyFrame, c.kind != FolderKind::Camera) << what;
  }
}

TEST_F(PresetApplyTest, PicturesComeFromTheStore) {
  const title::TitleRecord source = rich_record();
  auto tex = item_from(FolderKind::Texture, source);
  auto bg = item_from(FolderKind::Background, source);
  title::TitleRecord t;
  ApplyPresetItem(*tex, t, dir, ApplyTarget::Title);
  ApplyPresetItem(*bg, t, dir, ApplyTarget::Title);
  ASSERT_TRUE(t.texture.filled());
  EXPECT_EQ(std::memcmp(t.texture.pixels(), source.texture.pixels(), source.texture.byte_size()), 0);
  ASSERT_TRUE(t.backgroundImage.filled());
  EXPECT_EQ(
      std::memcmp(t.backgroundImage.pixels(), source.backgroundImage.pixels(), source.backgroundImage.byte_size()), 0);

  // Files gone: the items apply without their pictures.
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
  // This title starts with its texture applied and its background image on, so the checks below
  // see them being switched off and not merely missing.
  title::TitleRecord u = rich_record();
  auto res = ApplyPresetItem(*tex, u, dir, ApplyTarget::Title);
  // Without a picture to put in, group 8 drops out and 4 is left, and the update hides the texture
  // instead of loading one. The background below loses 64 in the same way and keeps 32.
  EXPECT_EQ(res->undoGroups, 4u);
  EXPECT_FALSE(u.texture_applied());
  EXPECT_EQ(res->sceneUpdates, update(SceneUpdate::TextureWrap) | update(SceneUpdate::HideTexture));
  res = ApplyPresetItem(*bg, u, dir, ApplyTarget::Title);
  EXPECT_EQ(res->undoGroups, 32u);
  EXPECT_EQ(u.backgroundImageOn, 0);
  EXPECT_EQ(res->sceneUpdates, update(SceneUpdate::BackgroundColour) | update(SceneUpdate::BackgroundSwitch));
}

TEST_F(PresetApplyTest, ItemsWithoutPicturesSwitchThemOff) {
  title::TitleRecord plain = rich_record();
  plain.textureState |= title::kTextureNotApplied;
  plain.texture = {};
  plain.backgroundImageOn = 0;
  auto tex = item_from(FolderKind::Texture, plain);
  auto& t = static_cast<TextureItem&>(*tex);
  EXPECT_TRUE(t.wrap.textureState & title::kTextureNotApplied);
  EXPECT_EQ(name_text(t.textureName), "");
  // With the texture switched off the folder writes no picture file, and the item's name stays
  // empty.
  EXPECT_TRUE(std::filesystem::is_empty(dir));

  title::TitleRecord shown = rich_record();
  auto res = ApplyPresetItem(*tex, shown, dir, ApplyTarget::Sample);
  EXPECT_FALSE(shown.texture_applied());
  EXPECT_TRUE(has(res->sceneUpdates, SceneUpdate::HideTexture));

  // The style of a Gallery item keeps the spacing off a Style item: a Style item never touches it.
  auto style = item_from(FolderKind::Style, rich_record());
  title::TitleRecord u;
  // Both values differ from the source's spacing of 1.25 and its DejaVu Sans, so a style item that
  // wrote either field would be noticed.
  u.spacing = 9.0;
  u.set_face_name("Liberation Serif");
  ApplyPresetItem(*style, u, dir, ApplyTarget::Title);
  EXPECT_EQ(u.spacing, 9.0);
  EXPECT_EQ(u.face_name(), "Liberation Serif");
}

TEST_F(PresetApplyTest, WrongSizeOrAnimationItemsApplyNothing) {
  StyleItem s;
  // One byte less than the 136 of a style item.
  s.size = 135;
  title::TitleRecord t;
  EXPECT_FALSE(ApplyPresetItem(s, t, dir, ApplyTarget::Title));
  AnimationItem a;
  EXPECT_FALSE(ApplyPresetItem(a, t, dir, ApplyTarget::Title));
  // The title still equals a new one, so both refusals came before anything was written.
  EXPECT_EQ(stored(t), stored(title::TitleRecord{}));
}
