/*
 * Drives the title view's logic with no toolkit window: a fake window supplies the client size and
 * keeps the control values, a fake renderer writes its calls to a log, and message boxes are
 * recorded instead of shown. The view gets its renderer from a factory that runs on activation, so
 * a test that needs another client size sets it before OnActivateView. Sizes exist in three forms
 * that the tests hold against each other: the document's extent in HIMETRIC units, the view's
 * picture in pixels, and the drawn size in the renderer log. A last test checks the list of font
 * families.
 */
#include <gtest/gtest.h>

#include "editor/app/tests/app_fixture.h"
#include "editor/document/title_groups.h"

namespace editor {
namespace {

using testing::ViewFixture;

TEST(TitleView, FirstActivationCreatesTheRendererAndFillsTheControls) {
  ViewFixture f;
  ASSERT_NE(f.view.renderer(), nullptr);
  EXPECT_EQ(f.app.activeView, &f.view);
  EXPECT_EQ(f.window.controls.title, "ZINNIA 3D");
  EXPECT_EQ(f.window.controls.face, "Arial");
  // The frame was sized to the default extent (10 HIMETRIC units per pixel in the fake).
  EXPECT_EQ(f.view.pictureWidth, 1524);
  EXPECT_EQ(f.view.pictureHeight, 508);
  // Undo is on once activation is over, yet the sizing done during activation has left no step
  // behind.
  EXPECT_EQ(f.doc.undoEnabled, 1);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 0u);
  EXPECT_EQ(f.window.controls.size, std::make_pair(1524, 508));
}

TEST(TitleView, ZeroClientAreaGivesA32By32Renderer) {
  testing::RecordingBoxes boxes;
  AppState app;
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  testing::FakeViewWindow window;
  testing::RendererLog log;
  // Both start at 0, so a 32 below can only have come from the factory's arguments.
  std::int32_t w = 0, h = 0;
  CTitleForgeView view(doc, app, window, [&](title::TitleRecord*, std::int32_t, std::int32_t cw, std::int32_t ch) {
    w = cw, h = ch;
    return std::make_unique<testing::FakeRenderer>(log, cw, ch);
  });
  window.client = {0, 0};
  view.OnActivateView(true);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
}

TEST(TitleView, RendererFailureShowsItsMessageAndLeavesNoRenderer) {
  testing::RecordingBoxes boxes;
  AppState app;
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  testing::FakeViewWindow window;
  testing::RendererLog log;
  CTitleForgeView view(doc, app, window, [&](title::TitleRecord*, std::int32_t, std::int32_t cw, std::int32_t ch) {
    auto r = std::make_unique<testing::FakeRenderer>(log, cw, ch);
    r->initialised = false;
    r->messageId = 8004;
    return r;
  });
  view.OnActivateView(true);
  // The factory did return an object, but one that is not initialised: the view must drop it after
  // showing its message.
  EXPECT_EQ(view.renderer(), nullptr);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("CD3DRender::CD3DRender(DirectDrawCreate)"), std::string::npos);
  view.OnTitleEditDone();  // commands do nothing without a renderer
  EXPECT_FALSE(doc.IsModified());
}

// Tabs take the size the toolkit gives them: the picture keeps the title's extent, centred when the tab
// is larger and shrunk to fit when it is smaller, and none of it is an undo step.
TEST(TitleView, WindowSizesFitThePictureWithoutUndoSteps) {
  ViewFixture f;
  f.log.calls.clear();
  for (SIZE client : {SIZE{300, 100}, SIZE{7885, 26}, SIZE{26, 26}, SIZE{2000, 1500}}) {
    f.window.client = client;
    f.view.OnSize(client.cx, client.cy);
  }
  // The title is 1524x508, a ratio of 3 to 1, and the tighter side decides. A height of 26 allows
  // a width of 78; a width of 26 allows 8.67, cut to 8. The last client has room to spare, so the
  // picture is not enlarged past 1524x508.
  EXPECT_EQ(f.log.joined(), "resize 300x100,resize 78x26,resize 26x8,resize 1524x508");
  EXPECT_EQ(f.doc.current->extentX, 15240);
  EXPECT_EQ(f.doc.current->extentY, 5080);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 0u);
  EXPECT_FALSE(f.doc.IsModified());
  EXPECT_EQ(f.view.pictureWidth, 1524);
  EXPECT_EQ(f.window.controls.size, std::make_pair(1524, 508));
}

TEST(TitleView, PictureSizesAreBoundedByTheScreenAndOnlyTheUsersRecord) {
  ViewFixture f;
  // An extent of a file or an undo step far beyond the screen.
  f.view.SetPictureSizeFromExtent(332850, 260);
  // 332850 units are 33285 pixels, cut to 4096, while 260 units give 26 unchanged. The sides are
  // bounded separately, so the ratio is not kept here.
  EXPECT_EQ(f.view.pictureWidth, 4096);
  EXPECT_EQ(f.view.pictureHeight, 26);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 0u);
  f.view.SetPictureSizeFromExtent(-50, 0);
  // A negative extent counts by its magnitude, 50 / 10 = 5, and a zero side becomes one pixel.
  EXPECT_EQ(f.view.pictureWidth, 5);
  EXPECT_EQ(f.view.pictureHeight, 1);
  // A size the user asks for is one undo step of the dimensions group, and undo gives the old size back.
  f.view.SetPictureSize(640, 480);
  EXPECT_EQ(f.doc.current->extentX, 6400);
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupDimensions);
  f.view.OnUndo();
  EXPECT_EQ(f.doc.current->extentX, 15240);
  EXPECT_EQ(f.view.pictureWidth, 1524);
  EXPECT_EQ(f.view.pictureHeight, 508);
}

TEST(TitleView, PictureIsCentredAndTheBorderFilled) {
  ViewFixture f;
  f.window.client = {1600, 600};
  f.view.OnSize(1600, 600);
  RECT r{};
  bool fill = false;
  ASSERT_TRUE(f.view.PictureLayout(r, fill));
  // Half of the space left over on each axis: (1600 - 1524) / 2 = 38 and (600 - 508) / 2 = 46.
  EXPECT_EQ(r.left, 38);
  EXPECT_EQ(r.top, 46);
  EXPECT_TRUE(fill);
  // No OnSize follows this change: PictureLayout asks the window for its client size at each call.
  // An exact fit leaves no border to fill, and an empty client has no layout.
  f.window.client = {f.view.pictureWidth, f.view.pictureHeight};
  ASSERT_TRUE(f.view.PictureLayout(r, fill));
  EXPECT_FALSE(fill);
  f.window.client = {0, 0};
  EXPECT_FALSE(f.view.PictureLayout(r, fill));
}

TEST(TitleView, MissingFaceIsReplacedWithItsMessage) {
  testing::RecordingBoxes boxes;
  AppState app;
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  doc.current->set_face_name("No Such Face");
  testing::FakeViewWindow window;
  // The null factory is enough because the font check runs here without activation and needs no
  // renderer.
  CTitleForgeView view(doc, app, window, nullptr);
  view.CheckFontFace(true);
  EXPECT_EQ(doc.current->face_name(), "Arial");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].help, 0x30000u + 8031);
  EXPECT_NE(boxes.boxes[0].text.find("No Such Face"), std::string::npos);
}

TEST(TitleView, ActivatingAnotherViewFreesThePreviousAntiAliasTarget) {
  ViewFixture a;
  CTitleForgeView* first = &a.view;
  a.app.activeView = first;
  testing::FakeViewWindow window;
  CTitleForgeView second(a.doc, a.app, window, [&](title::TitleRecord*, std::int32_t, std::int32_t w, std::int32_t h) {
    return std::make_unique<testing::FakeRenderer>(a.log, w, h);
  });
  second.OnActivateView(true);
  // Both renderers write to the same log, so the release has to come before any call on the new
  // view's renderer.
  EXPECT_EQ(a.log.calls.front(), "free-aa");
  EXPECT_EQ(a.app.activeView, &second);
}

TEST(TitleView, OutputPreviewOnlyWhenTheLevelsDiffer) {
  ViewFixture f;
  f.app.quality.Load(2, 0, 1);
  EXPECT_FALSE(f.view.UpdateCommand(kCmdOutputPreview).enabled);
  f.app.quality.SetOutputQuality(5);
  EXPECT_TRUE(f.view.UpdateCommand(kCmdOutputPreview).enabled);
  f.view.OnOutputPreview();
  // The whole log is compared: the preview costs one redraw and no resize.
  EXPECT_EQ(f.log.joined(), "redraw");
  EXPECT_EQ(engine::GetAntiAliasSettings().scale, 2);
}

}  // namespace
}  // namespace editor

#include "editor/app/fonts/font_families.h"

namespace editor {
namespace {

TEST(FontFamilies, OfferArialThroughItsMetricStandIn) {
  const std::vector<std::string> faces = TitleFontFamilies();
  // std::is_sorted compares bytes, so upper-case names must precede lower-case ones; a list sorted
  // without regard to case could fail here.
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
  EXPECT_NE(std::find(faces.begin(), faces.end(), "Arial"), faces.end());
  EXPECT_NE(std::find(faces.begin(), faces.end(), "DejaVu Sans"), faces.end());
}

}  // namespace
}  // namespace editor
