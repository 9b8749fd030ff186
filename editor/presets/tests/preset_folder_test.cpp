/*
 * Exercises preset folders through their public calls: items are added from title records,
 * thumbnails are drawn by a fake renderer, and the selection and the texture files are followed
 * through moves and deletions. styles() builds the folder several tests start from, with extrusion
 * as the value that tells one item from another. The fake renderer puts the sample's extrusion in
 * the first pixel byte and counts into log, which shows which item was drawn and how often.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/presets/preset_folders.h"
#include "editor/presets/texture_file.h"
#include "editor/presets/tests/presets_fixture.h"

using namespace presettest;
using namespace editor::presets;

namespace {

class PresetFolderTest : public PresetTest {
 protected:
  // A Style folder with a sample and items of extrusion 1, 2, 3.
  std::unique_ptr<CStyleFolder> styles(int n = 3) {
    auto f = std::make_unique<CStyleFolder>(dir);
    f->SetRendererFactory(&factory);
    f->LoadSampleRecord(rich_record());
    for (int i = 0; i < n; ++i) {
      title::TitleRecord r;
      r.extrusion = i + 1;
      PresetSource src{&r};
      // Count() as the position appends, so item i ends up with extrusion i + 1.
      f->AddItem(f->Count(), src);
    }
    return f;
  }
  static double extrusion(const CPresetFolder& f, int i) {
    // The cast holds only for a folder of Style items; other kinds have a different item type.
    return static_cast<const StyleItem*>(f.Item(i))->shape.extrusion;
  }
  // Stands before factory, which keeps a reference to it, so it is built first and destroyed last.
  FakeLog log;
  FakeRendererFactory factory{log};
};

}  // namespace

TEST_F(PresetFolderTest, ThumbnailsRenderOnceUntilReleased) {
  auto f = styles();
  const title::ImageBuffer* t = f->RenderThumbnail(1);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, 64);
  EXPECT_EQ(t->pixels()[0], 2);  // rendered from the sample after item 1 was applied to it
  EXPECT_EQ(f->Sample()->extrusion, 2.0);
  EXPECT_EQ(factory.lastScale, 2);
  EXPECT_EQ(log.updates, std::vector<title::SceneUpdates>{rebuild(title::kBuildFromBevel)});
  // The second request is answered from the kept picture: renders stays at 1.
  f->RenderThumbnail(1);
  EXPECT_EQ(log.renders, 1);
  f->RenderThumbnail(0);
  EXPECT_EQ(log.renders, 2);
  // Three items have indices 0 to 2, so 3 is the first one out of range and gives null.
  EXPECT_FALSE(f->RenderThumbnail(3));
  // Releasing drops the renderer along with the pictures, so the next request creates a second
  // renderer and renders again.
  f->ReleaseThumbnails();
  EXPECT_FALSE(f->HasRenderer());
  f->RenderThumbnail(1);
  EXPECT_EQ(log.created, 2);
  EXPECT_EQ(log.renders, 3);
  f->LoadSampleRecord(title::TitleRecord{});  // a new sample: every thumbnail again
  EXPECT_TRUE(f->Dirty());
  f->RenderThumbnail(1);
  EXPECT_EQ(log.renders, 4);
}

TEST_F(PresetFolderTest, NoSampleOrNoRendererMeansNoThumbnails) {
  CStyleFolder empty(dir);
  empty.SetRendererFactory(&factory);
  title::TitleRecord r;
  PresetSource src{&r};
  empty.AddItem(0, src);
  EXPECT_FALSE(empty.RenderThumbnail(0));
  EXPECT_EQ(log.created, 0);
  auto f = styles();
  factory.fail = true;  // an 8-bit display or a renderer that did not initialise
  EXPECT_FALSE(f->RenderThumbnail(0));
}

TEST_F(PresetFolderTest, MoveAndDeleteKeepTheSelectionOnTheItem) {
  auto f = styles();
  f->SetSelected(0);
  f->MoveItem(false);  // first item to the left: nothing
  EXPECT_EQ(f->Selected(), 0);
  EXPECT_EQ(extrusion(*f, 0), 1.0);
  f->MoveItem(true);
  EXPECT_EQ(f->Selected(), 1);
  EXPECT_EQ(extrusion(*f, 0), 2.0);
  EXPECT_EQ(extrusion(*f, 1), 1.0);
  f->SetSelected(2);
  f->MoveItem(true);  // last item to the right: nothing
  EXPECT_EQ(f->Selected(), 2);
  // The order is now 2, 1, 3. Deleting the last item has no successor to select, so the selection
  // steps back from 2 to 1.
  f->DeleteItem();
  EXPECT_EQ(f->Count(), 2);
  EXPECT_EQ(f->Selected(), 1);
  f->SetSelected(0);
  // Here a successor exists: it slides into place 0 and the selection index stays, leaving the
  // item of extrusion 1.
  f->DeleteItem();
  EXPECT_EQ(f->Selected(), 0);
  EXPECT_EQ(extrusion(*f, 0), 1.0);
  f->DeleteItem();
  f->DeleteItem();  // empty: nothing
  EXPECT_EQ(f->Count(), 0);
  EXPECT_FALSE(f->GetSelectedItem());
}

TEST_F(PresetFolderTest, DeletingItemsGivesUpTheirTextureFiles) {
  const title::TitleRecord r = rich_record();
  PresetSource src{&r};
  CTextureFolder textures(dir);
  CGalleryFolder gallery(dir);
  textures.AddItem(0, src);
  gallery.AddItem(0, src);
  const std::string name = name_text(static_cast<const TextureItem*>(textures.Item(0))->textureName);
  ASSERT_EQ(name, name_text(static_cast<const GalleryItem*>(gallery.Item(0))->textureName));
  ASSERT_TRUE(std::filesystem::exists(dir / name));
  // Both items hold the same picture and so share one file; the first deletion only lowers its
  // count.
  gallery.DeleteItem();
  ASSERT_TRUE(std::filesystem::exists(dir / name));  // still named by the Texture item
  textures.DeleteItem();
  EXPECT_FALSE(std::filesystem::exists(dir / name));
}

TEST_F(PresetFolderTest, TextureThumbnailsShowTheStoredPicture) {
  CTextureFolder f(dir);
  f.SetRendererFactory(&factory);
  title::TitleRecord sample;
  f.LoadSampleRecord(sample);
  const title::TitleRecord r = rich_record();
  PresetSource src{&r};
  f.AddItem(0, src);
  ASSERT_TRUE(f.RenderThumbnail(0));
  // The sample was loaded without a picture, so these pixels must have come from the item's stored
  // file.
  ASSERT_TRUE(f.Sample()->texture.filled());
  EXPECT_EQ(std::memcmp(f.Sample()->texture.pixels(), r.texture.pixels(), r.texture.byte_size()), 0);
  EXPECT_EQ(log.updates.back(), update(SceneUpdate::TextureWrap) | update(SceneUpdate::Texture));
}
