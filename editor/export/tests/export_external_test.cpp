// Exports of the default title, rendered off-screen by the real renderer, checked by outside programs.
#include <algorithm>
#include <regex>

#include "editor/export/image_sequence.h"
#include "editor/export/tests/export_fixture.h"
#include "engine/glyph/crt_random.h"
#include "engine/render/d3d_render.h"
#include "platform/d3d/memory_window.h"
#include "platform/testing/test_support.h"

using namespace exporttest;
namespace fs = std::filesystem;

namespace {

// Used for both the renderer and the picture size. The expected strings below spell the pair out
// as 160x60, so change them together.
constexpr int kW = 160, kH = 60;

// Runs exports through the real renderer drawing into a memory window, on top of the base
// fixture's document, fake dialogs and recorded message boxes. The adapter is built from a
// reference to the renderer, which in turn is given the window and the document's current record,
// so they are created in that order.
class RealExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    // Pinned before the renderer is built, so that random numbers drawn while it builds the title
    // also come from the fixed seed. TearDown releases the pin for the tests that follow.
    engine::glyph::crt_pin_seed(12345u);
    render = std::make_unique<engine::CD3DRender>(&window, doc.current, 32, kW, kH, false);
    // A fatal failure here skips the test body, but TearDown still runs. It copes with that, since
    // resetting the still empty adapter does nothing.
    ASSERT_TRUE(render->m_initialised) << render->m_logText;
    adapter = std::make_unique<D3DExportRenderer>(*render);
  }
  void TearDown() override {
    // Released in the reverse order of creation: the adapter refers to the renderer and must not
    // outlive it.
    adapter.reset();
    render.reset();
    engine::glyph::crt_pin_seed(std::nullopt);
    ExportTest::TearDown();
  }
  // Builds a new context on each call. Output level 2 is what the pass counts in
  // ProgressCountsTheOutputPasses are worked out from, so changing it changes those totals.
  ExportContext ctx() {
    ExportContext c = context(adapter.get());
    c.pictureSize = {kW, kH};
    c.outputQuality = 2;
    return c;
  }
  // Makes the title an animation whose last key frame is moved and turned.
  void animate(int frames, bool ping) {
    // Copying the first key frame leaves position and orientation as the only differences, so any
    // change in the picture comes from the movement.
    doc.lastFrame = doc.firstFrame;
    doc.lastFrame.position[0] = 1.5f;
    doc.lastFrame.orientation[0] = 0.6f;
    doc.settings.lastFrameUnset = 0;
    doc.settings.frameCount = frames;
    doc.settings.bounce = ping ? 1 : 0;
  }
  std::string out(const std::string& suffix) { return kx::testing::output_path(suffix).string(); }
  // Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
  // command the output is still returned, so the caller's own check of the text fails as well.
  static std::string run_ok(const std::vector<std::string>& argv) {
    const auto r = kx::testing::run(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.output;
    return r.output;
  }
  // Pixels that differ between two pictures (ImageMagick's absolute error count).
  static long differing(const std::string& a, const std::string& b, const char* fuzz = "0%") {
    // Called without run_ok because compare exits with status 1 when the pictures merely differ.
    // stol reads the leading number and ignores what follows; output without a number makes it
    // throw, which fails the test.
    const auto r = kx::testing::run({"compare", "-metric", "AE", "-fuzz", fuzz, a, b, "null:"});
    return std::stol(r.output);
  }

  platform::d3d::MemoryWindow window;
  std::unique_ptr<engine::CD3DRender> render;
  std::unique_ptr<D3DExportRenderer> adapter;
};

}  // namespace

// Writes each picture first and compares them afterwards, so the later checks read the files that
// the loop left in the output directory.
TEST_F(RealExportTest, PicturesInEveryFormat) {
  struct Case {
    PictureKind kind;
    const char* name;
    bool transparent;
    const char* identify;  // magick format, size, alpha
  } cases[] = {{PictureKind::Bmp, "t.bmp", false, "BMP3 160x60 False"},
               {PictureKind::Jpeg, "t.jpg", false, "JPEG 160x60 False"},
               {PictureKind::Gif, "t.gif", true, "GIF 160x60 True"},
               {PictureKind::Tga, "t24.tga", false, "TGA 160x60 False"},
               {PictureKind::Tga, "t32.tga", true, "TGA 160x60 True"}};
  for (const Case& c : cases) {
    dialogs.path = out(c.name);
    // No edit function is set on the fake dialogs, so they hand back the values they are shown.
    // The transparency of each case therefore has to come from the stored settings.
    settings.settings.imageTransparent = c.transparent;
    auto context = ctx();
    ASSERT_EQ(SavePicture(context, c.kind), ExportResult::Written) << c.name;
    EXPECT_EQ(run_ok({"identify", "-format", "%m %wx%h %A", dialogs.path}), c.identify);
    EXPECT_TRUE(boxes.ids.empty());
  }
  const std::string bmp = out("t.bmp");
  // The lossless formats hold the same picture (the DIB and the image read-back may round one level
  // apart); the 32-bit Targa over black is that picture too; the JPEG comes close to it.
  EXPECT_EQ(differing(bmp, out("t24.tga"), "1%"), 0);
  // Flattening fills the see-through pixels with black, which makes the picture comparable with
  // the opaque BMP.
  run_ok({"convert", out("t32.tga"), "-background", "black", "-flatten", out("t32-over-black.png")});
  EXPECT_EQ(differing(bmp, out("t32-over-black.png"), "2%"), 0);
  // JPEG loss may push fewer than 480 of the 9600 pixels beyond the 12% tolerance. The next check
  // uses the same 480 as a lower bound for pixels that are not black, so an empty picture can't
  // pass by matching itself in every format.
  EXPECT_LT(differing(bmp, out("t.jpg"), "12%"), kW * kH / 20);
  // The title is there: a good share of the picture is not background.
  EXPECT_GT(differing(bmp, "xc:black[160x60!]"), kW * kH / 20);
  // The process is reported as a longer description, so only the word in it is looked for.
  EXPECT_NE(run_ok({"exiftool", "-s3", "-EncodingProcess", out("t.jpg")}).find("Progressive"), std::string::npos);
  // The transparent Targa: uncovered pixels are see-through, the title's inside opaque.
  EXPECT_EQ(run_ok({"identify", "-format", "%[fx:minima.a] %[fx:maxima.a]", out("t32.tga")}), "0 1");
}

TEST_F(RealExportTest, ProgressCountsTheOutputPasses) {
  // Output level 2: three passes per read-back (twice with the coverage mask or alpha) and the write.
  struct Case {
    PictureKind kind;
    const char* name;
    bool transparent;
    // One read-back gives 3 passes + 1 write = 4; two read-backs give 2 * 3 + 1 = 7.
    std::int32_t total;
  } cases[] = {{PictureKind::Jpeg, "p.jpg", false, 4},
               {PictureKind::Bmp, "p.bmp", false, 4},
               {PictureKind::Gif, "p.gif", true, 7},
               {PictureKind::Tga, "p.tga", true, 7}};
  for (const Case& c : cases) {
    dialogs.path = out(c.name);
    settings.settings.imageTransparent = c.transparent;
    auto context = ctx();
    ASSERT_EQ(SavePicture(context, c.kind), ExportResult::Written);
    // Read after the export has returned. Count equal to Total means that the work announced
    // beforehand matches the steps really made, and depth 0 that no progress section was left
    // open.
    EXPECT_EQ(engine::ProgressReporter().Total(), c.total) << c.name;
    EXPECT_EQ(engine::ProgressReporter().Count(), c.total) << c.name;
    EXPECT_EQ(engine::ProgressReporter().Depth(), 0);
  }
}

TEST_F(RealExportTest, NumberedImageSequence) {
  animate(4, false);
  const fs::path folder = out("files");
  // The output folder can survive an earlier run, and a leftover file would upset the count of
  // four below.
  fs::remove_all(folder);
  fs::create_directories(folder);
  dialogs.path = (folder / "seq.tga").string();
  // The edit runs on the values the dialog was shown, as if the user had ticked the box; the
  // settings store isn't touched here.
  dialogs.editTga = [](TgaDialogValues& v) {
    v.imageSequence = 1;
    v.transparent = 0;
  };
  auto context = ctx();
  ASSERT_EQ(SavePicture(context, PictureKind::Tga), ExportResult::Written);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  // Four different names that all match a pattern allowing only the digits 0 to 3 must be exactly
  // the numbers 0 to 3, so this count and the pattern together rule out gaps.
  ASSERT_EQ(files.size(), 4u);
  const std::regex numbered(R"(seq0000[0-3]\.tga)");
  for (const auto& f : files) EXPECT_TRUE(std::regex_match(f, numbered)) << f;
  const std::string first = SequenceFileName(dialogs.path, 0), last = SequenceFileName(dialogs.path, 3);
  EXPECT_EQ(run_ok({"identify", "-format", "%m %wx%h", first}), "TGA 160x60");
  EXPECT_GT(differing(first, last), 100);  // the title moved
  // The export steps through interpolated frames, so the renderer has to be given the current key
  // frame's record back afterwards.
  EXPECT_EQ(render->m_record, doc.current);
}

TEST_F(RealExportTest, AnimatedGifLoopsWithItsDelay) {
  animate(5, false);
  dialogs.path = out("anim.gif");
  // GIF delays are in hundredths of a second, so 7 shows up as 0.07s in the gifsicle listing.
  dialogs.editGif = [](GifDialogValues& v) { v.delay = 7; };
  auto context = ctx();
  ASSERT_EQ(SaveGifAnimation(context), ExportResult::Written);
  const std::string info = run_ok({"gifsicle", "--info", dialogs.path});
  EXPECT_NE(info.find("5 images"), std::string::npos) << info;
  EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
  // The listing gives a delay for each image, so five hits mean that every frame got it and not
  // just the first.
  std::size_t delays = 0;
  for (std::size_t at = info.find("delay 0.07s"); at != std::string::npos; at = info.find("delay 0.07s", at + 1))
    ++delays;
  EXPECT_EQ(delays, 5u) << info;
  // identify prints the format once per image, here "5" on five lines, so only the first line is
  // compared.
  EXPECT_EQ(run_ok({"identify", "-format", "%n\n", dialogs.path}).substr(0, 2), "5\n");
}

TEST_F(RealExportTest, VideoFile) {
  animate(6, true);
  dialogs.path = out("clip.avi");
  // A rate that is no whole number shows that rate and scale both reach the file, without rounding
  // to 30.
  dialogs.aviRate = 30000;
  dialogs.aviScale = 1001;
  auto context = ctx();
  ASSERT_EQ(SaveVideo(context, dialogs), ExportResult::Written);
  // With -count_frames ffprobe decodes the stream and counts what it gets, so the 6 below doesn't
  // rest on the file header. Bounce is on, and the number of frames still equals frameCount.
  const std::string probe =
      run_ok({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
              "stream=width,height,r_frame_rate,nb_read_frames", "-of", "default=noprint_wrappers=1", dialogs.path});
  EXPECT_NE(probe.find("width=160"), std::string::npos) << probe;
  EXPECT_NE(probe.find("height=60"), std::string::npos) << probe;
  EXPECT_NE(probe.find("r_frame_rate=30000/1001"), std::string::npos) << probe;
  EXPECT_NE(probe.find("nb_read_frames=6"), std::string::npos) << probe;
}

TEST_F(RealExportTest, EscLeavesOnlyWholeFiles) {
  animate(8, false);
  // Esc in the third frame of each export.
  const fs::path folder = out("files");
  fs::remove_all(folder);
  fs::create_directories(folder);
  dialogs.path = (folder / "esc.avi").string();
  // With three passes per read-back and one question per pass, questions 7 to 9 fall in the third
  // frame. The checks below accept 1 to 7 frames, so they don't depend on the exact count.
  keys.escAt = 9;
  auto context = ctx();
  EXPECT_EQ(SaveVideo(context, dialogs), ExportResult::Stopped);
  // This output form prints the bare number, which stoi needs. That ffprobe succeeds at all shows
  // that the stopped video was closed properly.
  const std::string probe = run_ok({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                    "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", dialogs.path});
  const int frames = std::stoi(probe);
  EXPECT_GE(frames, 1);
  EXPECT_LT(frames, 8);

  // Esc is given only when the count equals escAt. Without this reset the count would already be
  // at 9 or more, and the second export would run to its end.
  keys.asked = 0;
  dialogs.path = (folder / "esc.gif").string();
  EXPECT_EQ(SaveGifAnimation(context), ExportResult::Stopped);
  const std::string info = run_ok({"gifsicle", "--info", dialogs.path});
  EXPECT_EQ(info.find("7 images"), std::string::npos) << info;
  EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
  // Only the exit status matters: identify has to read the stopped file without an error.
  run_ok({"identify", dialogs.path});
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // The exact list also shows that neither export left a temporary file behind.
  EXPECT_EQ(left, (std::vector<std::string>{"esc.avi", "esc.gif"}));
  // The view shows the current key frame again.
  EXPECT_EQ(render->m_record, doc.current);
}
