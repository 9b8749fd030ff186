// What an export leaves behind besides its files: the display level's anti-aliasing pair afterwards, no
// buffer and no file for a picture size the renderer cannot make, and a plain word on a full disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "editor/export/tests/export_fixture.h"
#include "engine/render/antialias_settings.h"
#include "platform/testing/test_support.h"

namespace exporttest {
namespace {

namespace fs = std::filesystem;

TEST_F(ExportTest, AfterAnExportTheDisplayLevelsPairIsInForce) {
  // A pair read from the profile that is no level's row: (2, 1) stands for display level 2, "Better" (2, 2).
  engine::SetAntiAliasSettings(2, 1);
  FakeRenderer r(doc.current);
  dialogs.path = kx::testing::output_path("pair.bmp").string();
  auto ctx = context(&r);
  ctx.outputQuality = 5;
  ctx.displayQuality = 2;
  ASSERT_EQ(SavePicture(ctx, PictureKind::Bmp), ExportResult::Written);
  const engine::AntiAliasSettings after = engine::GetAntiAliasSettings();
  EXPECT_EQ(after.scale, 2);
  EXPECT_EQ(after.multipass, 2);
}

TEST_F(ExportTest, APictureSizeTheRendererCannotMakeWritesNothing) {
  struct Case {
    std::int32_t width, height, outputLevel;
  };
  const Case cases[] = {{kMaxPictureSide + 1, 10, 0}, {10, 0, 0}, {8000, 8000, 5}, {-4, 20, 0}};
  for (const Case& c : cases) {
    MakeAnimation(doc, 4, false);
    for (int command = 0; command < 3; ++command) {
      FakeRenderer r(doc.current);
      const fs::path file = kx::testing::output_path("big" + std::to_string(command) + ".gif");
      fs::remove(file);
      dialogs.path = file.string();
      auto ctx = context(&r);
      ctx.pictureSize = {c.width, c.height};
      ctx.outputQuality = c.outputLevel;
      boxes.ids.clear();
      const ExportResult result = command == 0   ? SavePicture(ctx, PictureKind::Gif)
                                  : command == 1 ? SaveGifAnimation(ctx)
                                                 : SaveVideo(ctx, dialogs);
      EXPECT_EQ(result, ExportResult::Failed) << c.width << " x " << c.height << " command " << command;
      EXPECT_EQ(boxes.ids, std::vector<std::uint32_t>{8001});
      EXPECT_TRUE(r.seen.empty());  // the renderer made no picture
      EXPECT_FALSE(fs::exists(file));
    }
  }
  // The largest side at the lowest scale is made.
  FakeRenderer r(doc.current);
  dialogs.path = kx::testing::output_path("wide.bmp").string();
  auto ctx = context(&r);
  ctx.pictureSize = {kMaxPictureSide, 2};
  EXPECT_EQ(SavePicture(ctx, PictureKind::Bmp), ExportResult::Written);
}

TEST_F(ExportTest, AFullDiskIsNamedInTheWriteMessage) {
  errno = ENOSPC;
  EXPECT_EQ(ShowWriteFailure(8010, "/media/card/title.bmp"), 8010);
  errno = EACCES;
  ShowWriteFailure(8009, "/media/card/title.bmp");
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], "Unable to write to file /media/card/title.bmp (the disk is full).");
  EXPECT_EQ(boxes.texts[1], "Unable to create file /media/card/title.bmp (permission denied).");
}

}  // namespace
}  // namespace exporttest
