/*
 * Drives the view's mouse and cursor-key handlers with plain coordinates and key codes, then
 * checks the title record, the undo history, the message line and the scene log. The mode in the
 * bars picks what a drag changes. A drag runs from button down to button up, and the release
 * position counts as a last move.
 */
#include <gtest/gtest.h>

#include "editor/app/tests/app_fixture.h"
#include "editor/document/title_groups.h"

namespace editor {
namespace {

using testing::Up;
using testing::ViewFixture;

TEST(MouseModes, DragsMoveAndTurnTheTitle) {
  ViewFixture f;
  auto& bars = f.window.controls.bars;
  bars.mouseMode = kModeMoveObject;
  f.view.OnButtonDown(false, 100, 100);
  f.view.OnMouseMove(175, 100);
  // In this mode 75 pixels make one unit: 175 - 100 gives x = 1.0, and releasing 75 pixels lower
  // gives y = -1.0. The message shows these values times 100.
  f.view.OnButtonUp(175, 175);
  EXPECT_FLOAT_EQ(f.doc.current->position[0], 1.0f);
  EXPECT_FLOAT_EQ(f.doc.current->position[1], -1.0f);
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 1u);
  EXPECT_EQ(f.doc.undoHistory.UndoMask(), kGroupPlacement);
  EXPECT_EQ(f.window.controls.message, "Title Position (X, Y, Z) = (100, -100, 0)");
  EXPECT_EQ(f.log.calls.front(), "aa-off");
  EXPECT_EQ(f.log.calls[1], Up(SceneUpdate::TitlePosition));
  EXPECT_EQ(f.log.calls[f.log.calls.size() - 2], "aa-on");
  EXPECT_FALSE(f.view.Dragging());

  bars.mouseMode = kModeRotateObject;
  f.view.OnButtonDown(false, 0, 0);
  f.view.OnButtonUp(50, 0);
  EXPECT_FLOAT_EQ(f.doc.current->orientation[0], -1.0f);
  f.view.OnButtonDown(true, 0, 0);
  f.view.OnButtonUp(0, 0);  // no motion: one snapshot, values kept
  EXPECT_FLOAT_EQ(f.doc.current->orientation[2], 0.0f);
  // Each press added one snapshot: the move, the turn and the press without motion.
  EXPECT_EQ(f.doc.undoHistory.undo_size(), 3u);
}

TEST(MouseModes, NoDragForAnOffLightOrAnInvalidEdit) {
  ViewFixture f;
  auto& bars = f.window.controls.bars;
  bars.mouseMode = kModeLight;
  f.doc.current->lights[f.doc.current->currentLight].on = 0;
  f.view.OnButtonDown(false, 0, 0);
  EXPECT_FALSE(f.view.Dragging());
  EXPECT_TRUE(f.window.controls.message.empty());

  bars.mouseMode = kModeMoveObject;
  bars.currentPage = 132;
  f.window.controls.page.edits[1011] = "oops";
  f.view.OnPageEdit(1011);
  f.view.OnButtonDown(false, 0, 0);
  EXPECT_FALSE(f.view.Dragging());
}

TEST(MouseModes, CursorKeysStepAOneCharacterTitle) {
  ViewFixture f;
  title::TitleRecord& r = *f.doc.current;
  // Key 39 returns true even when the title is too long to step, while key 65 below returns false.
  EXPECT_TRUE(f.view.OnKeyDown(39));
  EXPECT_EQ(r.chars[0], 'Z');  // nine characters: ignored
  r.set_text("A");
  EXPECT_TRUE(f.view.OnKeyDown(39));
  EXPECT_EQ(r.chars[0], 'B');
  EXPECT_EQ(f.window.controls.title, "B");
  // The character code wraps at the ends of a byte: 255 steps up to 0, and 0 steps back down to
  // 255.
  r.chars[0] = 255;
  f.view.OnKeyDown(39);
  EXPECT_EQ(r.chars[0], 0);
  f.view.OnKeyDown(37);
  EXPECT_EQ(r.chars[0], 255);
  EXPECT_FALSE(f.view.OnKeyDown(65));
}

}  // namespace
}  // namespace editor
