// Every edit row driven the way its control drives the view: the number given at the ends and the middle of
// its range comes back in the field and on the control after a refresh (a unit whose two ways do not meet
// makes a control jump after it is let go), as one undo step of the row's group; the same number again
// changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/tests/app_fixture.h"
#include "editor/view/edit_rows.h"

namespace editor {
namespace {

using testing::ViewFixture;

// A title on which every row acts: lights on (point lights for the point rows), a texture shown, no
// background picture, pixels for both pictures.
void prepare(ViewFixture& f, const EditRow& row) {
  title::TitleRecord& r = *f.doc.current;
  for (title::TitleLight& l : r.lights) {
    l.on = 1;
    l.type = row.when == When::DirectionalLightOn ? 0 : 1;
  }
  if (row.kind == Control::Check && row.light != kCurrentLight) r.lights[static_cast<std::size_t>(row.light)].on = 0;
  r.textureState &= ~title::kTextureNotApplied;
  r.backgroundImageOn = 0;
  ASSERT_TRUE(r.texture.allocate(24, 4, 4));
  ASSERT_TRUE(r.backgroundImage.allocate(24, 4, 4));
  f.doc.undoHistory = UndoHistory();
}

std::int32_t shown(ViewFixture& f, const EditRow& row) {
  const title::TitleRecord& r = *f.doc.current;
  return row.field.shown(r, row.light != kCurrentLight ? row.light : r.currentLight & 3);
}

// The control's number as the view's refresh left it on the fake page or bar.
std::string on_control(ViewFixture& f, const EditRow& row) {
  auto& page = f.window.controls.page;
  switch (row.kind) {
    case Control::Edit:
      return row.place == kPageShape ? page.edits[row.control] : f.window.controls.location.edits[row.control];
    case Control::Slider: return std::to_string(page.sliders[row.control]);
    case Control::Combo: return std::to_string(page.combos[row.control]);
    default: return std::to_string(page.checks[row.control] ? 1 : 0);
  }
}

// Hands `n` to the row's control as the adapters do.
void give(ViewFixture& f, const EditRow& row, std::int32_t n) {
  auto& page = f.window.controls.page;
  switch (row.kind) {
    case Control::Edit:
      if (row.place == kPageShape) {
        page.edits[row.control] = std::to_string(n);
        f.view.OnPageEdit(row.control);
      } else {
        f.window.controls.location.edits[row.control] = std::to_string(n);
        f.view.OnLocationEdit(row.control);
      }
      break;
    case Control::Slider: f.view.OnSliderScroll(row.control, n, true); break;
    case Control::Combo:
      page.combos[row.control] = n;
      f.view.OnPageChoice(row.control);
      break;
    default: f.view.OnPageSwitch(row.control, n != 0); break;
  }
}

void check_row(const EditRow& row, bool location) {
  const std::int32_t mid = static_cast<std::int32_t>((std::int64_t{row.min} + row.max) / 2);
  for (const std::int32_t n : {row.min, mid, row.max}) {
    SCOPED_TRACE("control " + std::to_string(row.control) + " of " + std::to_string(row.place) + ", number " +
                 std::to_string(n));
    ViewFixture f;
    auto& bars = f.window.controls.bars;
    if (location) bars.mouseMode = row.place;
    else bars.currentPage = row.place;
    bars.adjustedItem = row.adjusted >= 0 ? row.adjusted : kAdjustSurface;
    prepare(f, row);
    if (shown(f, row) == n) give(f, row, n == row.min ? row.max : row.min);
    f.doc.undoHistory = UndoHistory();
    give(f, row, n);
    EXPECT_EQ(shown(f, row), n);
    EXPECT_EQ(f.doc.undoHistory.undo_size(), 1u);
    EXPECT_EQ(f.doc.undoHistory.UndoMask(), row.undo);
    if (location) f.view.RefreshLocationBar(true);
    else f.view.RefreshAttributePage();
    EXPECT_EQ(on_control(f, row), std::to_string(n));
    give(f, row, n);
    EXPECT_EQ(f.doc.undoHistory.undo_size(), 1u);
  }
}

TEST(EditRows, EveryPageControlShowsTheNumberItWasGivenAsOneUndoStep) {
  for (const EditRow& row : PageRows())
    // The colour dialog's colour passes through red, green and blue; choosing a radio records nothing.
    if (row.kind != Control::Swatch && row.kind != Control::Radio) check_row(row, false);
}

TEST(EditRows, EveryLocationEditShowsTheNumberItWasGivenAsOneUndoStep) {
  for (const EditRow& row : edit_rows::kLocationRows) check_row(row, true);
}

}  // namespace
}  // namespace editor
