/*
 * Runs view commands by id through RunViewCommand on a ViewFixture and compares the current title
 * or the settings, and in places what UpdateCommand reports, with the state before. The first test
 * walks a table pairing an id with a check and gives each row a fresh fixture, so no row sees
 * another's edits. The second carries one fixture through bold, undo and redo, then tries an id
 * the view declines and looks for repeated ids in the command table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "editor/app/tests/app_fixture.h"
#include "editor/view/view_commands.h"

namespace editor {
namespace {

using testing::ViewFixture;

// Each command reaches its own handler: the field it changes, and what its update then shows.
TEST(ViewCommands, EachRowRunsItsOwnHandler) {
  using Check = std::function<void(const title::TitleRecord& before, const ViewFixture& f)>;
  const struct {
    int id;
    // Gets the title as it was before the command, so a check can compare relative to whatever the
    // fixture starts with.
    Check changed;
  } cases[] = {
      {kCmdBold, [](const auto& b, const auto& f) { EXPECT_EQ(f.doc.current->style, b.style ^ 1); }},
      {kCmdItalic, [](const auto& b, const auto& f) { EXPECT_EQ(f.doc.current->style, b.style ^ 2); }},
      {kCmdLargerChars, [](const auto& b, const auto& f) { EXPECT_GT(f.doc.current->scale[0], b.scale[0]); }},
      {kCmdSmallerChars, [](const auto& b, const auto& f) { EXPECT_LT(f.doc.current->scale[0], b.scale[0]); }},
      {kCmdMoreSpacing, [](const auto& b, const auto& f) { EXPECT_GT(f.doc.current->spacing, b.spacing); }},
      {kCmdLessSpacing, [](const auto& b, const auto& f) { EXPECT_LT(f.doc.current->spacing, b.spacing); }},
      {kCmdTextureFilter,
       [](const auto& b, const auto& f) {
         // Comparing the whole flag word with one bit flipped also catches a handler that disturbs
         // other flags.
         EXPECT_EQ(f.doc.current->renderFlags, b.renderFlags ^ title::kRenderLinearFilter);
         EXPECT_EQ(f.view.UpdateCommand(kCmdTextureFilter).checked, (b.renderFlags & title::kRenderLinearFilter) == 0);
       }},
      {kCmdPingMode,
       [](const auto&, const auto& f) {
         EXPECT_EQ(f.doc.settings.bounce, 1);
         EXPECT_TRUE(f.view.UpdateCommand(kCmdPingMode).checked);
       }},
      {kCmdLastFrame,
       [](const auto&, const auto& f) {
         EXPECT_EQ(f.doc.settings.currentKeyFrame, 1);
         EXPECT_TRUE(f.view.UpdateCommand(kCmdLastFrame).checked);
         EXPECT_FALSE(f.view.UpdateCommand(kCmdFirstFrame).checked);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ViewFixture f;
    // Known middle values leave room for a strict step both up and down.
    f.doc.current->scale[0] = f.doc.current->scale[1] = 1.0f;
    f.doc.current->spacing = 1.0;
    // A copy, because the command edits the current title.
    const title::TitleRecord before = *f.doc.current;
    ASSERT_TRUE(RunViewCommand(f.view, c.id));
    c.changed(before, f);
  }
}

TEST(ViewCommands, UndoAndRedoRowsStepTheDocumentAndOtherIdsAreLeftToTheFrame) {
  ViewFixture f;
  EXPECT_FALSE(f.view.UpdateCommand(kFrameworkUndo).enabled);
  const std::int32_t style = f.doc.current->style;
  ASSERT_TRUE(RunViewCommand(f.view, kCmdBold));
  EXPECT_TRUE(f.view.UpdateCommand(kFrameworkUndo).enabled);
  ASSERT_TRUE(RunViewCommand(f.view, kFrameworkUndo));
  EXPECT_EQ(f.doc.current->style, style);
  EXPECT_TRUE(f.view.UpdateCommand(kFrameworkRedo).enabled);
  ASSERT_TRUE(RunViewCommand(f.view, kFrameworkRedo));
  EXPECT_EQ(f.doc.current->style, style ^ 1);

  // The edits above may have set the flag, so it is cleared to make the check after the declined
  // command tell something.
  f.doc.SetModifiedFlag(false);
  EXPECT_FALSE(RunViewCommand(f.view, kFrameworkSave));
  EXPECT_FALSE(f.doc.IsModified());

  // A second row of one id would never be reached.
  std::set<int> ids;
  for (const ViewCommandRow& row : ViewCommandRows()) EXPECT_TRUE(ids.insert(row.id).second) << row.id;
}

}  // namespace
}  // namespace editor
