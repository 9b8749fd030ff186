/*
 * Runs the picture, GIF animation and video commands against a fake renderer and scripted dialogs,
 * then compares the frames rendered, the files on disk, the settings written and the messages
 * shown. Rendered frames are recognised by their position value, so the order of the list proves
 * the order of the walk. Esc is simulated by the number of the progress step at which the key is
 * seen. The first tests cover the file names, the frame walk and the progress totals on their own.
 */
#include <numbers>

#include "editor/export/image_sequence.h"
#include "editor/export/tests/export_fixture.h"
#include "platform/testing/test_support.h"

using namespace exporttest;
namespace fs = std::filesystem;

namespace {

// Gives the values the fake renderer should have recorded if it rendered these frames in this
// order.
std::vector<float> positions(editor::CTitleForgeDoc& doc, const std::vector<int>& frames) {
  std::vector<float> out;
  for (int f : frames) out.push_back(FramePosition(doc, f));
  return out;
}

}  // namespace

// Only a dot in the file name starts an extension: the one in "out.v2/frames" belongs to the
// folder, so the digits go at the end. With two dots in the name, the last one counts.
TEST(SequenceNames, FiveDigitsBeforeTheExtension) {
  struct Case {
    const char* path;
    int i;
    const char* expected;
  } cases[] = {{"title.bmp", 0, "title00000.bmp"},
               {"title.bmp", 12345, "title12345.bmp"},
               {"frames", 1, "frames00001"},
               {"out.v2/frames", 2, "out.v2/frames00002"},
               {"a.b.tga", 7, "a.b00007.tga"}};
  for (const Case& c : cases) EXPECT_EQ(SequenceFileName(c.path, c.i), c.expected) << c.path;
}

// The turn depends on parity: 10 frames climb to 8 and come back from 9, while 9 frames climb to 8
// and come back from 7. Either way each frame appears once.
TEST(FrameWalkOrder, PingModeEvenAscendingThenOddDescending) {
  struct Case {
    int count;
    bool ping;
    std::vector<int> frames;
  } cases[] = {{10, true, {0, 2, 4, 6, 8, 9, 7, 5, 3, 1}},
               {9, true, {0, 2, 4, 6, 8, 7, 5, 3, 1}},
               {2, true, {0, 1}},
               {4, false, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    FrameWalk w(c.count, c.ping);
    std::vector<int> got;
    // The walk has no end test of its own, so the caller must stop after count outputs.
    for (int i = 0; i < c.count; ++i, w.advance()) got.push_back(w.frame());
    EXPECT_EQ(got, c.frames) << c.count;
  }
}

TEST(ProgressTotals, PerFormat) {
  // P passes at multipass level m; BMP counts only the write when the level is 0.
  EXPECT_EQ(PictureProgressTotal(PictureKind::Bmp, 1, 1, 0, false), 1);
  // 10 * (3 + 1): three passes and one file step per frame.
  EXPECT_EQ(PictureProgressTotal(PictureKind::Bmp, 10, 3, 2, false), 40);
  // 2 * (3 * 2 + 1) with transparency, against 2 * (3 + 1) = 8 without it in the next case.
  EXPECT_EQ(PictureProgressTotal(PictureKind::Gif, 2, 3, 2, true), 14);
  EXPECT_EQ(PictureProgressTotal(PictureKind::Gif, 2, 3, 2, false), 8);
  // JPEG ignores the transparency flag: 8 + 1, not 8 * 2 + 1.
  EXPECT_EQ(PictureProgressTotal(PictureKind::Jpeg, 1, 8, 4, true), 9);
  EXPECT_EQ(PictureProgressTotal(PictureKind::Tga, 1, 4, 3, true), 9);
}

// An even and an odd frame count are both run, since the ping order turns round differently for
// each.
TEST_F(ExportTest, SequenceWritesEveryFrameInPingOrder) {
  for (int frames : {10, 9}) {
    MakeAnimation(doc, frames, true);
    // The first round leaves the switch at 1 in the settings. Without this reset the second round
    // would change nothing and no "ImageSequence" write would be seen.
    settings.settings.imageSequence = 0;
    FakeRenderer r(doc.current);
    dialogs.path = (kx::testing::output_dir() / ("seq" + std::to_string(frames) + ".bmp")).string();
    dialogs.editBmp = [](BmpDialogValues& v) { v.imageSequence = 1; };
    auto ctx = context(&r);
    ASSERT_EQ(SavePicture(ctx, PictureKind::Bmp), ExportResult::Written);
    EXPECT_EQ(dialogs.shownBmp.imageSequence, 0);  // offered, as the profile had it
    std::vector<int> order =
        frames == 10 ? std::vector<int>{0, 2, 4, 6, 8, 9, 7, 5, 3, 1} : std::vector<int>{0, 2, 4, 6, 8, 7, 5, 3, 1};
    EXPECT_EQ(r.seen, positions(doc, order));
    for (int i = 0; i < frames; ++i) EXPECT_TRUE(fs::exists(SequenceFileName(dialogs.path, i))) << i;
    // File numbers count outputs from 0, so the number equal to the frame count must not exist.
    EXPECT_FALSE(fs::exists(SequenceFileName(dialogs.path, frames)));
    EXPECT_EQ(r.Record(), doc.current);                     // back on the current key frame
    EXPECT_EQ(engine::ProgressReporter().Total(), frames);  // one step per file at multipass level 0
    EXPECT_EQ(settings.writes, (std::vector<std::pair<std::string, std::int32_t>>{{"ImageSequence", 1}}));
    // Emptied so that the next round compares just its own single write.
    settings.writes.clear();
  }
}

TEST_F(ExportTest, EscStopsASequenceAfterTheCurrentPicture) {
  MakeAnimation(doc, 10, false);
  FakeRenderer r(doc.current);
  const fs::path folder = kx::testing::output_path("files");
  fs::remove_all(folder);
  fs::create_directories(folder);
  dialogs.path = (folder / "esc.jpg").string();
  dialogs.editJpeg = [](JpegDialogValues& v) { v.imageSequence = 1; };
  // Pictures one and two use steps 1 to 4, so step 5 falls in the third. That picture is still
  // finished, which leaves files 0 to 2.
  keys.escAt = 5;  // during the third picture's read-back (two steps per picture)
  auto ctx = context(&r);
  EXPECT_EQ(SavePicture(ctx, PictureKind::Jpeg), ExportResult::Stopped);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::exists(SequenceFileName(dialogs.path, i))) << i;
  EXPECT_FALSE(fs::exists(SequenceFileName(dialogs.path, 3)));
  ASSERT_FALSE(r.calls.empty());
  // Even a stopped sequence ends by redrawing the display.
  EXPECT_EQ(r.calls.back(), "redraw");
  // Nothing but finished files in the folder.
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_EQ(e.path().extension(), ".jpg") << e.path();
    ++files;
  }
  EXPECT_EQ(files, 3u);
}

TEST_F(ExportTest, SequenceOnlyOfferedForAnAnimation) {
  FakeRenderer r(doc.current);
  dialogs.ok = false;
  auto ctx = context(&r);
  EXPECT_EQ(SavePicture(ctx, PictureKind::Tga), ExportResult::Cancelled);
  // The document has no animation here, so the dialog must receive the disabled value rather than
  // the stored switch.
  EXPECT_EQ(dialogs.shownTga.imageSequence, kNoSequence);
  EXPECT_EQ(dialogs.setups.at(0).templateId, 165);
  EXPECT_EQ(dialogs.setups.at(0).title, "Save As TGA File");
  EXPECT_EQ(dialogs.setups.at(0).filter, "Targa File (*.tga)|*.tga||");
  // Cancel: no file, no setting.
  EXPECT_TRUE(settings.writes.empty());
  EXPECT_TRUE(r.seen.empty());
  // Without a renderer the commands do nothing.
  auto none = context(nullptr);
  EXPECT_EQ(SavePicture(none, PictureKind::Bmp), ExportResult::Nothing);
  EXPECT_EQ(SaveGifAnimation(none), ExportResult::Nothing);
}

// The dialog has to open with the stored 100 colours, not the default 236, and only the two edited
// options may reach the profile. The sequence choice is disabled here and must not show up among
// the writes.
TEST_F(ExportTest, DialogStartsFromTheSettingsAndChangedOnesAreWritten) {
  FakeRenderer r(doc.current);
  settings.settings.gifColours = 100;
  dialogs.path = kx::testing::output_path("one.gif").string();
  dialogs.editGif = [](GifDialogValues& v) {
    v.colours = 64;
    v.transparent = 0;
  };
  auto ctx = context(&r);
  ASSERT_EQ(SavePicture(ctx, PictureKind::Gif), ExportResult::Written);
  EXPECT_EQ(dialogs.shownGif.colours, 100);
  EXPECT_EQ(dialogs.shownGif.delay, kNoDelay);
  // The order is that of the key table, where "GifColors" comes before "ImageTransparent", not the
  // order of the edits.
  EXPECT_EQ(settings.writes,
            (std::vector<std::pair<std::string, std::int32_t>>{{"GifColors", 64}, {"ImageTransparent", 0}}));
  EXPECT_EQ(settings.settings.gifColours, 64);
  const auto bytes = read_file(dialogs.path);
  ASSERT_GT(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");  // no mask: no transparency
}

// A folder that does not exist makes all four formats fail on opening the file. BMP alone tells
// this apart as 8009; the others report 8010. Each failure must show exactly one box, and its text
// must name the path.
TEST_F(ExportTest, WriteFailuresShowTheirMessage) {
  FakeRenderer r(doc.current);
  const std::string missing = (kx::testing::output_dir() / "no-such-folder" / "x").string();
  struct Case {
    PictureKind kind;
    std::uint32_t id;
  } cases[] = {{PictureKind::Bmp, 8009}, {PictureKind::Jpeg, 8010}, {PictureKind::Gif, 8010}, {PictureKind::Tga, 8010}};
  for (const Case& c : cases) {
    boxes.ids.clear();
    boxes.texts.clear();
    dialogs.path = missing;
    auto ctx = context(&r);
    EXPECT_EQ(SavePicture(ctx, c.kind), ExportResult::Failed);
    ASSERT_EQ(boxes.ids.size(), 1u);
    EXPECT_EQ(boxes.ids[0], c.id);
    EXPECT_NE(boxes.texts[0].find(missing), std::string::npos);
  }
  // No picture from the renderer: it has reported already.
  r.failReadBacks = true;
  boxes.ids.clear();
  dialogs.path = kx::testing::output_path("none.bmp").string();
  auto ctx = context(&r);
  EXPECT_EQ(SavePicture(ctx, PictureKind::Bmp), ExportResult::Failed);
  // A failed read-back adds no second message from the export side.
  EXPECT_TRUE(boxes.ids.empty());
  EXPECT_FALSE(fs::exists(dialogs.path));
}

// When the last key frame is a whole turn, it looks like the first, and a forward loop would show
// that picture twice. The animation therefore has 9 frames instead of 10. In ping mode, or without
// the whole turn, all 10 stay.
TEST_F(ExportTest, GifAnimationFrameCount) {
  struct Case {
    bool wholeTurn, ping;
    std::size_t frames;
  } cases[] = {{true, false, 9}, {true, true, 10}, {false, false, 10}};
  for (const Case& c : cases) {
    MakeAnimation(doc, 10, c.ping);
    if (c.wholeTurn) {
      // The position is set to 0 so that the turn of 2 pi is what separates the last key frame
      // from the first.
      doc.lastFrame.position[0] = 0.0f;
      doc.lastFrame.orientation[0] = float(2 * std::numbers::pi);
    }
    FakeRenderer r(doc.current);
    dialogs.path = kx::testing::output_path("count.gif").string();
    auto ctx = context(&r);
    ASSERT_EQ(SaveGifAnimation(ctx), ExportResult::Written);
    EXPECT_EQ(r.seen.size(), c.frames);
    EXPECT_EQ(dialogs.setups.back().templateId, 167);
    EXPECT_EQ(dialogs.shownGif.delay, 10);
    const auto bytes = read_file(dialogs.path);
    // 0x3B is the GIF trailer byte, so the file was properly closed.
    EXPECT_EQ(bytes.back(), 0x3B);
  }
}

TEST_F(ExportTest, EscDuringAGifAnimation) {
  MakeAnimation(doc, 10, false);
  dialogs.path = kx::testing::output_path("esc.gif").string();
  {
    // Esc in the first frame's read-back: the first frame is still written and closes the file.
    FakeRenderer r(doc.current);
    keys.escAt = 1;
    auto ctx = context(&r);
    EXPECT_EQ(SaveGifAnimation(ctx), ExportResult::Stopped);
    // Esc arrives while the first frame is read, yet two frames are rendered: the second was
    // already in hand and is written as the closing one.
    EXPECT_EQ(r.seen.size(), 2u);  // the frame in hand went out as the last one
    const auto bytes = read_file(dialogs.path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), 0x3B);
  }
  {
    // Esc already set before the first frame (during the mesh rebuild): nothing is written.
    fs::remove(dialogs.path);
    FakeRenderer r(doc.current);
    // With no steps during read-back, the key can only be noticed by the explicit Step below. The
    // counter is reset because the block above has already used it.
    r.stepsPerReadBack = 0;
    keys.asked = 0;
    keys.escAt = 1;
    auto ctx = context(&r);
    // The outer operation stays open around the command, so the cancelled state is already set
    // when the export begins its own progress.
    ctx.progress.Begin(1, true);
    ctx.progress.Step();  // Esc seen inside an outer operation
    EXPECT_EQ(SaveGifAnimation(ctx), ExportResult::Stopped);
    ctx.progress.End();
    EXPECT_TRUE(r.seen.empty());
    EXPECT_FALSE(fs::exists(dialogs.path));
  }
}

TEST_F(ExportTest, NotAvailableWithoutTheLastKeyFrame) {
  FakeRenderer r(doc.current);
  auto ctx = context(&r);
  EXPECT_FALSE(CanExportAnimation(doc));
  EXPECT_EQ(SaveGifAnimation(ctx), ExportResult::Nothing);
  EXPECT_EQ(SaveVideo(ctx, dialogs), ExportResult::Nothing);
  // The test for an animation comes before any dialog is opened.
  EXPECT_TRUE(dialogs.setups.empty());
}

TEST_F(ExportTest, VideoWritesEveryFrameAndKeepsRateAndScale) {
  MakeAnimation(doc, 6, false);
  FakeRenderer r(doc.current);
  dialogs.path = kx::testing::output_path("clip.avi").string();
  // 30000 / 1001 is the 29.97 rate; the pair has to be kept exactly as two integers, not as a
  // rounded quotient.
  dialogs.aviRate = 30000;
  dialogs.aviScale = 1001;
  auto ctx = context(&r);
  ASSERT_EQ(SaveVideo(ctx, dialogs), ExportResult::Written);
  EXPECT_EQ(r.seen, positions(doc, {0, 1, 2, 3, 4, 5}));  // all N frames, the last one too
  EXPECT_EQ(settings.writes,
            (std::vector<std::pair<std::string, std::int32_t>>{{"AviRate", 30000}, {"AviScale", 1001}}));
  EXPECT_TRUE(fs::exists(dialogs.path));
  // A cancelled dialog writes nothing and keeps the settings.
  settings.writes.clear();
  // The second run reuses the same context, so a setting written by mistake after Cancel would
  // show in the emptied list.
  dialogs.ok = false;
  dialogs.path = kx::testing::output_path("never.avi").string();
  EXPECT_EQ(SaveVideo(ctx, dialogs), ExportResult::Cancelled);
  EXPECT_FALSE(fs::exists(dialogs.path));
  EXPECT_TRUE(settings.writes.empty());
}
