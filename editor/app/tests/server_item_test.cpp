// The embedded item: its extent, and its drawing through the first view's renderer when that one is free,
// else through a temporary renderer, at the output quality level.
#include <gtest/gtest.h>

#include "editor/app/embedding/server_item.h"
#include "editor/app/tests/clipboard_fixture.h"
#include "engine/support/progress_reporter.h"
#include "platform/win/global_memory.h"

namespace editor::testing {
namespace {

class FakeHost : public ServerItemHost {
 public:
  SIZE HimetricToScreenPixels(SIZE h) const override { return {h.cx / 100, h.cy / 100}; }
  std::int32_t ScreenBitsPerPixel() const override { return 24; }
  PictureRenderer* FirstViewRenderer() override { return view; }
  std::unique_ptr<PictureRenderer> MakeOffscreenRenderer(title::TitleRecord* r, std::int32_t depth, std::int32_t w,
                                                         std::int32_t h) override {
    made.push_back({w, h});
    EXPECT_EQ(depth, 24);
    record = r;
    escDuringCreation = engine::ProgressReporter().EscEnabled();
    if (!temporaryWorks) return nullptr;
    auto p = std::make_unique<FakePictures>();
    lastTemporary = p.get();
    return p;
  }
  PictureRenderer* view = nullptr;
  bool temporaryWorks = true;
  bool escDuringCreation = true;
  title::TitleRecord* record = nullptr;
  FakePictures* lastTemporary = nullptr;
  std::vector<std::pair<int, int>> made;
};

TEST(ServerItem, ExtentAndDrawing) {
  ClipboardFixture f;
  f.doc.current->extentX = 15240;
  f.doc.current->extentY = -5080;
  FakeHost host;
  CTitleForgeSrvrItem item(f.doc, f.quality, host);
  SIZE size{};
  ASSERT_TRUE(item.OnGetExtent(kAspectContent, size));
  EXPECT_EQ(size.cx, 15240);
  EXPECT_EQ(size.cy, -5080);
  EXPECT_FALSE(item.OnGetExtent(4, size));

  // Without views: a temporary renderer of the current record, the Esc hint off while it is made.
  SIZE px{};
  HGLOBAL dib = item.OnDraw(px);
  ASSERT_NE(dib, 0u);
  EXPECT_EQ(px.cx, 152);
  EXPECT_EQ(px.cy, 50);
  EXPECT_EQ(host.made, (std::vector<std::pair<int, int>>{{152, 50}}));
  EXPECT_EQ(host.record, f.doc.current);
  EXPECT_FALSE(host.escDuringCreation);
  EXPECT_TRUE(engine::ProgressReporter().EscEnabled());
  platform::win::GlobalFree(dib);

  // A free view renderer draws, busy meanwhile; a busy one is passed over.
  FakePictures view;
  host.view = &view;
  dib = item.OnDraw(px);
  EXPECT_EQ(view.busyDraws, 1);
  EXPECT_FALSE(view.busy);
  EXPECT_EQ(view.dibSizes, (std::vector<std::pair<int, int>>{{152, 50}}));
  EXPECT_EQ(host.made.size(), 1u);
  platform::win::GlobalFree(dib);
  view.busy = true;
  dib = item.OnDraw(px);
  EXPECT_NE(dib, 0u);
  EXPECT_EQ(host.made.size(), 2u);
  EXPECT_EQ(view.dibs, 1);
  platform::win::GlobalFree(dib);

  // A temporary renderer that does not initialise draws nothing.
  host.temporaryWorks = false;
  EXPECT_EQ(item.OnDraw(px), 0u);
}

TEST(ServerItem, CopyAsOleObjectPutsTheItemsPicture) {
  ClipboardFixture f;
  f.doc.current->extentX = 2000;
  f.doc.current->extentY = 1000;
  FakeHost host;
  CTitleForgeSrvrItem item(f.doc, f.quality, host);
  ClipboardContext ctx = f.context();
  ctx.item = &item;
  RunClipboardCommand(ctx, kCmdCopyAsOleObject);
  ASSERT_EQ(f.clipboard.blocks.count(ClipFormat::Dib), 1u);
  EXPECT_EQ(f.clipboard.blocks[ClipFormat::Dib], MakeDib(20, 10));
}

}  // namespace
}  // namespace editor::testing
