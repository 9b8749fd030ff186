/*
 * Checks how an animation preset steps through its frames, how the folder builds the item's three
 * title records, and what saving and loading keep. The frame sequences are driven straight through
 * the counter, while the other tests put one camera animation into a folder on the test's own
 * directory and read the stored item back. A fake renderer factory writes to a shared log, so
 * previews are judged by counting renderers and drawings instead of looking at pixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/presets/animate_folder.h"
#include "editor/presets/tests/presets_fixture.h"
#include "platform/core/byte_codec.h"

using namespace presettest;
using namespace editor::presets;

namespace {

class AnimateFolderTest : public PresetTest {
 protected:
  // An animation moving the camera from z -12 to -20, with the rich title's texture on the first key frame.
  void add(CAnimateFolder& f, std::int32_t frames, std::int32_t bounce) {
    title::TitleRecord first = rich_record(), last = rich_record();
    last.cameraZ = -20.0f;
    last.texture = {};
    PresetSource src{&first, &first, &last, frames, bounce};
    // Count() as the index appends the item. The source points at locals of this method, so the
    // folder has to copy what it needs before AddItem returns.
    f.AddItem(f.Count(), src);
  }
  static const AnimationItem& item(const CAnimateFolder& f, int i) {
    return *static_cast<const AnimationItem*>(f.Item(i));
  }
  FakeLog log;
  FakeRendererFactory factory{log};
};

std::vector<int> frames(std::int32_t count, std::int32_t ping, int steps) {
  AnimationItem a;
  a.frameCount = count;
  a.pingMode = ping;
  // The start frame is recorded before the first step, so the result holds steps + 1 entries.
  std::vector<int> out{a.currentFrame};
  for (int i = 0; i < steps; ++i) {
    CAnimateFolder::AdvanceFrame(a);
    out.push_back(a.currentFrame);
  }
  return out;
}

}  // namespace

TEST(AnimationPreview, FrameSequences) {
  EXPECT_EQ(frames(2, 0, 4), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(frames(2, 1, 4), (std::vector<int>{0, 1, 0, 1, 0}));
  // Without bounce the counter goes from 8 back to 0 and skips frame 9, which is why two frames
  // stay at 0 above. With bounce, frame 9 is reached and the way back starts at 8.
  EXPECT_EQ(frames(10, 0, 10), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));
  EXPECT_EQ(frames(10, 1, 20), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}));
  EXPECT_EQ(frames(1, 1, 3), (std::vector<int>{0, 0, 0, 0}));  // a damaged count never leaves frame 0
}

TEST_F(AnimateFolderTest, AddedItemsShareOnePictureAndTheSampleLook) {
  CAnimateFolder f(dir);
  title::TitleRecord sample;
  sample.set_text("Sample");
  f.LoadSampleRecord(sample);
  add(f, 10, 1);
  const AnimationItem& a = item(f, 0);
  EXPECT_EQ(a.frameCount, 10);
  EXPECT_EQ(a.pingMode, 1);
  EXPECT_TRUE(a.differenceMask & 0x80);  // camera distance differs
  EXPECT_NE(name_text(a.textureName), "");
  EXPECT_TRUE(std::filesystem::exists(dir / name_text(a.textureName)));
  EXPECT_TRUE(a.working.texture.shares_pixels_with(a.firstFrame.texture));
  EXPECT_TRUE(a.lastFrame.texture.shares_pixels_with(a.firstFrame.texture));
  // Six characters is the length of "Sample": text and font come from the sample in these three
  // records, while the shininess of 77 below is the source's.
  for (const title::TitleRecord* r : {&a.firstFrame, &a.lastFrame, &a.working}) {
    EXPECT_EQ(r->charCount, 6);
    EXPECT_EQ(r->face_name(), sample.face_name());
    EXPECT_EQ(r->backgroundImageOn, 0);
  }
  EXPECT_EQ(a.firstFrame.shininess, 77);  // its own look stays
  f.DeleteItem();
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(AnimateFolderTest, PreviewsAdvanceOnlyWhenAsked) {
  CAnimateFolder f(dir);
  f.SetRendererFactory(&factory);
  f.LoadSampleRecord(title::TitleRecord{});
  add(f, 10, 0);
  ASSERT_TRUE(f.RenderThumbnail(0, true));  // first drawing: own renderer, frame 0
  EXPECT_EQ(factory.lastScale, 1);
  EXPECT_EQ(log.renders, 1);
  EXPECT_FLOAT_EQ(item(f, 0).working.cameraZ, -12.0f);
  // Asking again without an advance must reuse the finished drawing, so the render count stays at
  // 1.
  f.RenderThumbnail(0, true);
  EXPECT_EQ(log.renders, 1);
  ASSERT_TRUE(f.RenderThumbnail(0, false));
  EXPECT_EQ(item(f, 0).currentFrame, 1);
  EXPECT_EQ(log.renders, 2);
  EXPECT_EQ(log.differences, std::vector<std::uint32_t>{item(f, 0).differenceMask});
  EXPECT_LT(item(f, 0).working.cameraZ, -12.0f);
  EXPECT_GT(item(f, 0).working.cameraZ, -20.0f);
  // Releasing drops the renderer, so the next request has to create a second one.
  f.ReleaseThumbnails();
  f.RenderThumbnail(0, true);
  EXPECT_EQ(log.created, 2);
}

TEST_F(AnimateFolderTest, SavedSampleCarriesNoTextureAndLoadingRestoresItemPictures) {
  title::TitleRecord sample = rich_record();
  std::string name;
  {
    CAnimateFolder f(dir);
    f.LoadSampleRecord(sample);
    add(f, 4, 1);
    name = name_text(item(f, 0).textureName);
  }
  // The folder has left its scope without a call to Save, so this file was written by its
  // destructor.
  auto bytes = read_file(dir / "Animate.kpf");
  const std::size_t bg = 20 * 5;
  ASSERT_EQ(bytes.size(), 12u + 840u + bg + 2608u);  // background pixels only
  EXPECT_EQ(platform::core::load_le32(&bytes[0]), 0x3F56A6C6u);
  EXPECT_TRUE(platform::core::load_le32(&bytes[12 + 540]) & 0x80000000u);
  EXPECT_EQ(platform::core::load_le32(&bytes[12 + 544]), 0u);

  CAnimateFolder again(dir);
  ASSERT_EQ(again.Count(), 1);
  const AnimationItem& a = item(again, 0);
  EXPECT_TRUE(a.working.texture_applied());
  ASSERT_TRUE(a.working.texture.filled());
  // The saved sample has no texture, so these pixels can only come from the item's own picture
  // file.
  EXPECT_EQ(std::memcmp(a.working.texture.pixels(), sample.texture.pixels(), sample.texture.byte_size()), 0);
  EXPECT_TRUE(a.working.backgroundImage.shares_pixels_with(again.Sample()->backgroundImage));
  EXPECT_EQ(a.frameCount, 4);

  // A new sample changes the text of every preview but not its motion.
  title::TitleRecord other;
  other.set_text("New");
  again.LoadSampleRecord(other);
  EXPECT_EQ(item(again, 0).working.charCount, 3);
  EXPECT_FLOAT_EQ(item(again, 0).lastFrame.cameraZ, -20.0f);
}
