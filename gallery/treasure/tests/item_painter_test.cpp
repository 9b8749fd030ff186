/*
 * Checks how a gallery item is drawn: the arithmetic that fits a picture into a cell and picks a
 * film frame, then the drawing calls themselves. A RecordingSurface notes each call as text, so
 * the tests compare strings and their order instead of pixels.
 */
#include <gtest/gtest.h>

#include "gallery/treasure/item_painter.h"
#include "gallery/treasure/tests/treasure_fixture.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

// Reaches the item's protected drawing members the way the library's own views do.
struct ItemProbe : CKItem {
  // Naming the member through the derived class passes the access check, while the pointer's type
  // still belongs to CKItem, so it can be applied to any item.
  static void image_hilight(CKItem& item, DrawSurface& dc, Rect& r, bool selected) {
    (item.*(&ItemProbe::DrawImageHilight))(dc, r, selected);
  }
  static void title_hilight(CKItem& item, DrawSurface& dc, Rect& r, bool selected) {
    (item.*(&ItemProbe::DrawTitleHilight))(dc, r, selected);
  }
};

}  // namespace

TEST(ItemPainter, FitRuleKeepsTheAspectAndCentres) {
  // Width limits: 100 by 50 becomes 40 by 20, and half the 10 spare rows go above.
  EXPECT_EQ(fit_picture(100, 50, {0, 0, 40, 30}), (Rect{0, 5, 40, 25}));
  // Height limits: 15 by 30 leaves 25 columns, and 25 / 2 = 12 puts the left edge at 22.
  EXPECT_EQ(fit_picture(30, 60, {10, 10, 50, 40}), (Rect{22, 10, 37, 40}));
  EXPECT_EQ(fit_picture(80, 60, {0, 0, 40, 30}), (Rect{0, 0, 40, 30}));
}

TEST(ItemPainter, FilmFramesAreClampedToTheLast) {
  std::vector<std::uint8_t> film(10 * 7);
  // Every byte holds its frame's number, so the first byte identifies the frame returned.
  for (std::size_t i = 0; i < film.size(); ++i) film[i] = static_cast<std::uint8_t>(i / 7);
  auto f = film_frame(film.data(), 70, 7, 12);
  ASSERT_EQ(f.size(), 7u);
  EXPECT_EQ(f[0], 9);
  EXPECT_EQ(film_frame(film.data(), 70, 7, 3)[0], 3);
  EXPECT_TRUE(film_frame(film.data(), 70, 0, 0).empty());
  EXPECT_TRUE(film_frame(nullptr, 0, 7, 0).empty());
}

TEST(ItemPainter, ThumbnailIsDrawnFittedAndTheRectangleBecomesItsArea) {
  std::unique_ptr<CKItem> item(make_item("a", 4, 100, 50));
  RecordingSurface dc;
  Rect r{0, 0, 40, 30};
  item->Draw(nullptr, dc, r);
  EXPECT_EQ(r, (Rect{0, 5, 40, 25}));
  ASSERT_EQ(dc.stretched.size(), 1u);

  Rect h{0, 0, 40, 30};
  ItemProbe::image_hilight(*item, dc, h, true);
  // Four pixels outside the fitted picture 0,5,40,25, not the cell.
  EXPECT_EQ(dc.calls.back(), "frame -4,1,44,29 " + std::to_string(kBlue));
}

TEST(ItemPainter, MissingOrDamagedPicturesShowACross) {
  CKItem empty("none");
  std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
  auto* block = static_cast<std::uint8_t*>(GalAlloc(junk.size()));
  std::copy(junk.begin(), junk.end(), block);
  CKItem damaged("junk");
  damaged.ChangeCache(block, static_cast<unsigned>(junk.size()));
  for (CKItem* item : {&empty, &damaged}) {
    RecordingSurface dc;
    Rect r{0, 0, 40, 30};
    item->Draw(nullptr, dc, r);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"fill 0,0,40,30 " + std::to_string(kWhite), "line 0,0-40,30",
                                                  "line 40,0-0,30"}));
    RecordingSurface film_dc;
    // Without a usable film the frame falls back to the same three calls.
    item->DrawOneFrame(nullptr, film_dc, r, 3);
    EXPECT_EQ(film_dc.calls.size(), 3u);
  }
}

TEST(ItemPainter, NameStripIsFilledAndFramedEvenWithoutAName) {
  CKItem item("");
  RecordingSurface dc;
  Rect r{0, 0, 50, 16};
  ItemProbe::title_hilight(item, dc, r, false);
  EXPECT_EQ(dc.calls.front(), "fill 0,0,50,16 " + std::to_string(kWhite));
  // One pixel outside the strip on each side, drawn last.
  EXPECT_EQ(dc.calls.back(), "frame3d -1,-1,51,17");
}
