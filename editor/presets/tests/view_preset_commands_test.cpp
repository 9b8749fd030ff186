/*
 * Applies shelf presets to a document and checks what changes in the title, the undo history and
 * the view. The view is a recorder: its callbacks append to lists or move a counter, and the tests
 * read those afterwards. Each test fills a folder with one item, or leaves it empty, then calls
 * ApplyPreset or GetFromPresetShelf with the fixture's document and view.
 */
#include <gtest/gtest.h>

#include "editor/document/title_forge_doc.h"
#include "editor/presets/animate_folder.h"
#include "editor/presets/preset_folders.h"
#include "editor/presets/tests/presets_fixture.h"
#include "editor/presets/view_preset_commands.h"

using namespace presettest;
using namespace editor::presets;

namespace {

// Order is kept within one list but not between lists: a test can tell that focus came before the
// other entries of calls, but not whether a scene update came before a redraw.
class FakeView : public PresetViewHost {
 public:
  void TakeFocus() override { calls.push_back("focus"); }
  void BeginWaitCursor() override { ++waits; }
  void EndWaitCursor() override { --waits; }
  void CheckFontFace() override { calls.push_back("font"); }
  void UpdateScene(title::SceneUpdates u) override { scenes.push_back(u); }
  void ApplyGroupChanges(std::uint32_t g) override { groups.push_back(g); }
  void ApplyAllSettings() override { calls.push_back("all"); }
  void RefreshPage() override { calls.push_back("page"); }
  void RefreshTitleControls() override { calls.push_back("title"); }
  void RefreshLocationBar() override { calls.push_back("location"); }
  void Redraw() override { calls.push_back("redraw"); }
  bool IsActiveView() const override { return active; }
  void RunCommand(int c) override { commands.push_back(c); }
  void ShowStatusText(std::uint32_t id) override { status.push_back(id); }
  bool active = true;
  // Begins minus ends, so 0 after a command means that the wait cursor was given back as often as
  // it was taken.
  int waits = 0;
  std::vector<std::string> calls;
  std::vector<title::SceneUpdates> scenes;
  std::vector<std::uint32_t> groups, status;
  std::vector<int> commands;
};

class ViewPresetTest : public PresetTest {
 protected:
  void SetUp() override {
    PresetTest::SetUp();
    doc.firstFrame = title::TitleRecord{};
    doc.lastFrame = title::TitleRecord{};
    doc.settings.settingsSize = 144;
    // Deliberately unlike the 12 frames of the animation preset below, so that a copied frame
    // count would show.
    doc.settings.frameCount = 30;
  }
  editor::CTitleForgeDoc doc;
  FakeView view;
};

}  // namespace

TEST_F(ViewPresetTest, StylePresetRecordsItsGroupAndKeepsFontAndSpacing) {
  CStyleFolder styles(dir);
  const title::TitleRecord r = rich_record();
  PresetSource src{&r};
  styles.AddItem(0, src);
  // Differs from the preset's own spacing, so the check below can tell a kept value from an
  // applied one.
  doc.current->spacing = 3.0;
  ASSERT_TRUE(ApplyPreset(doc, styles, view));
  EXPECT_EQ(doc.undoHistory.undo_size(), 1u);
  // The mask names the groups the undo entry covers; a style preset touches a single one, bit 1.
  EXPECT_EQ(doc.undoHistory.UndoMask(), 1);
  EXPECT_EQ(doc.current->extrusion, 0.5);
  EXPECT_EQ(doc.current->spacing, 3.0);
  EXPECT_EQ(doc.current->face_name(), title::TitleRecord{}.face_name());
  EXPECT_EQ(view.scenes, std::vector<title::SceneUpdates>{rebuild(title::kBuildFromBevel)});
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.calls.front(), "focus");
  EXPECT_EQ(view.status, std::vector<std::uint32_t>{kIdleStatusText});
  EXPECT_EQ(view.waits, 0);
}

TEST_F(ViewPresetTest, NothingHappensWithoutAValidItem) {
  CCameraFolder empty(dir);
  EXPECT_FALSE(ApplyPreset(doc, empty, view));
  EXPECT_EQ(doc.undoHistory.undo_size(), 0u);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(GetFromPresetShelf(doc, empty, view));  // no sample
}

TEST_F(ViewPresetTest, GalleryPresetChecksTheFaceAndRefreshesEverything) {
  CGalleryFolder gallery(dir);
  const title::TitleRecord r = rich_record();
  PresetSource src{&r};
  gallery.AddItem(0, src);
  ASSERT_TRUE(ApplyPreset(doc, gallery, view));
  // The sum is 399, one bit for each of six groups: a gallery preset covers the style group and
  // five more in one undo entry.
  EXPECT_EQ(doc.undoHistory.UndoMask(), 1 + 2 + 128 + 256 + 4 + 8);
  EXPECT_EQ(doc.current->face_name(), "DejaVu Sans");
  ASSERT_TRUE(doc.current->texture.filled());
  // Looks for presence alone, so the order of these refreshes is left open.
  for (const char* c : {"font", "page", "title", "location", "redraw"})
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), c), view.calls.end()) << c;
}

TEST_F(ViewPresetTest, AnimationPresetSetsUpTheLastKeyFrameAndPlays) {
  CAnimateFolder anims(dir);
  title::TitleRecord first = rich_record(), last = rich_record();
  last.cameraZ = -30.0f;
  last.orientation = {90, 0, 0};
  // The fields are the current title, the first and last key frames, the frame count and the
  // bounce flag.
  PresetSource src{&first, &first, &last, 12, 1};
  anims.AddItem(0, src);
  // Both flags start opposite to the values expected afterwards, so that a preset which leaves
  // them alone fails the test.
  doc.settings.lastFrameUnset = 1;
  doc.settings.bounce = 0;
  ASSERT_TRUE(ApplyPreset(doc, anims, view));
  EXPECT_EQ(doc.settings.lastFrameUnset, 0);
  EXPECT_EQ(doc.settings.bounce, 1);
  EXPECT_EQ(doc.settings.frameCount, 30);  // the document's frame count stays
  EXPECT_FLOAT_EQ(doc.lastFrame.cameraZ, -30.0f);
  EXPECT_EQ(doc.lastFrame.recordSize, 840u);
  ASSERT_EQ(view.groups.size(), 1u);
  EXPECT_EQ(view.groups[0], 0x210u);  // only placement and camera differ between the item's key frames
  EXPECT_EQ(doc.undoHistory.UndoMask() & 2048, 2048);
  // The upper 16 bits of the undo mask repeat the changed groups, here 0x0210, above the animation
  // bit 2048. The cast to unsigned comes before the shift so that a set top bit is not spread
  // downwards.
  EXPECT_EQ(static_cast<std::uint32_t>(doc.undoHistory.UndoMask()) >> 16, view.groups[0]);
  EXPECT_EQ(view.commands, std::vector<int>{kCmdPlay});
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(ViewPresetTest, GetReplacesTheTitleThenAppliesWithoutUndo) {
  CStyleFolder styles(dir);
  title::TitleRecord sample = rich_record();
  sample.set_text("From shelf");
  styles.LoadSampleRecord(sample);
  title::TitleRecord itemSource;
  itemSource.extrusion = 1.25;
  PresetSource src{&itemSource};
  styles.AddItem(0, src);
  ASSERT_TRUE(GetFromPresetShelf(doc, styles, view));
  // "From shelf" has 10 characters, so the text came from the sample, while the extrusion of 1.25
  // comes from the item applied on top of it.
  EXPECT_EQ(doc.current->charCount, 10);
  EXPECT_EQ(doc.current->extrusion, 1.25);
  EXPECT_TRUE(doc.current->texture.filled());
  // Replacing the title leaves one entry with an empty mask; applying the item afterwards adds no
  // second one, and recording is switched on again at the end.
  EXPECT_EQ(doc.undoHistory.undo_size(), 1u);
  EXPECT_EQ(doc.undoHistory.UndoMask(), 0);
  EXPECT_EQ(doc.undoEnabled, 1);
}
