/*
 * Tests adding items through the dialog without a real one: ListTree stands in for the tree
 * control, and ScriptedRunner fills the model, then runs the test's script in place of the user.
 * The script's return value comes back as the dialog's answer, 1 for accept and 2 for cancel in
 * these tests, and the checks after the call look at the gallery, its file, the boxes shown or the
 * host callback's records. Two tests need no dialog: one cuts a directory from file names, one
 * checks where a picture is painted.
 */
#include <gtest/gtest.h>

#include <map>

#include "gallery/store/host_callbacks.h"
#include "gallery/treasure/add_to_library.h"
#include "gallery/treasure/tests/treasure_fixture.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/tw_settings.h"

using namespace treasure;
using namespace treasure::testing;

namespace {
std::vector<std::pair<std::uintptr_t, std::intptr_t>> g_created;
// For code 0x4000 this host callback keeps two of its parameters, which the cancel test compares
// with the parent folder and the new folder.
int record_created(DWORD code, std::uintptr_t param, std::intptr_t p1, void*) {
  if (code == 0x4000) g_created.emplace_back(param, p1);
  return 0;
}
}  // namespace

namespace {

// Handles start at 1 because 0 means no item. delete_all leaves next alone, so a refilled tree
// hands out new handles and an old one finds no node; the scripts therefore look items up by
// folder. select only records the handle and tells nobody, so a script calls SelectionChanged
// itself.
struct ListTree : TreeControl {
  std::map<TreeItem, std::pair<TreeItem, CKFolder*>> nodes;
  std::map<TreeItem, std::string> texts;
  TreeItem next = 1, sel = 0;
  void delete_all() override { nodes.clear(), texts.clear(); }
  TreeItem insert(TreeItem parent, const std::string& text, int, CKFolder* f) override {
    nodes[next] = {parent, f};
    texts[next] = text;
    return next++;
  }
  void remove(TreeItem item) override { nodes.erase(item); }
  void select(TreeItem item) override { sel = item; }
  TreeItem selected() override { return sel; }
  TreeItem parent_of(TreeItem item) override { return nodes.count(item) ? nodes[item].first : 0; }
  CKFolder* folder_of(TreeItem item) override { return nodes.count(item) ? nodes[item].second : nullptr; }
  void set_text(TreeItem item, const std::string& text) override { texts[item] = text; }
  void edit_label(TreeItem) override {}
  TreeItem find(CKFolder* f) {
    for (auto& [k, v] : nodes)
      if (v.second == f) return k;
    return 0;
  }
};

// Picks a folder and answers like the user would.
struct ScriptedRunner : AddToLibraryRunner {
  ListTree list;
  std::function<int(AddToLibraryModel&)> script;
  // Scripts return int, so they check with EXPECT: a fatal ASSERT compiles only in functions that
  // return void. A script must be set before the run, as calling an empty std::function throws.
  int run(AddToLibraryModel& model, const std::string&) override {
    model.Fill();
    return script(model);
  }
  TreeControl& tree() override { return list; }
};

class AddToLibraryTest : public TreasureTest {
 protected:
  FakeUi ui_;
  ScriptedRunner runner_;
};

}  // namespace

TEST_F(AddToLibraryTest, TargetIsTheFirstFolderThatTakesItemsAndOkFollowsTheTypes) {
  make_gallery(1, kTrustUserFolder & ~(kTrustAddItems | kTrustCreateFolders));  // the current folder takes no items
  auto* pics = new CKFolder("Pics", kTrustUserFolder, 0x4, 0);
  gallery_->AddFolder(pics, 1);
  auto* files = new CKFolder("Files", kTrustUserFolder, kFileItemType, 0);
  gallery_->AddFolder(files, 1);
  CKItem* item = make_item("new", 4, 20, 10);
  runner_.script = [&](AddToLibraryModel& m) {
    // The script has selected nothing yet: the current folder is barred from taking items, so the
    // dialog itself has settled on Pics.
    EXPECT_EQ(runner_.list.folder_of(runner_.list.sel), pics);
    EXPECT_EQ(m.chosen(), pics);
    runner_.list.select(runner_.list.find(files));
    EXPECT_FALSE(m.SelectionChanged());  // files only
    runner_.list.select(runner_.list.find(pics));
    EXPECT_TRUE(m.SelectionChanged());
    m.name = "renamed";
    m.annotation = "note";
    return 1;
  };
  EXPECT_EQ(AddItemsThroughDialog(gallery_, nullptr, {item}, nullptr, true, nullptr, runner_, ui_, false), 1);
  ASSERT_EQ(pics->GetItemArray()->size(), 1u);
  EXPECT_EQ(item->GetItemName(), "renamed");
  EXPECT_EQ(item->GetAnnotation(), "note");
  EXPECT_EQ(gallery_->GetCurrentFolder(), pics);

  // A second gallery reads the file, which shows that the item was saved and not only added in
  // memory.
  CKGallery g;
  ASSERT_EQ(g.OpenFile(path("g.gal").c_str(), 1), 1);
  EXPECT_EQ(g.GetFolderByName("Pics")->GetItemArray()->size(), 1u);
}

TEST_F(AddToLibraryTest, FoldersMadeInTheDialogAreKeptWhenTheUserCancels) {
  make_gallery(0);
  // The vector is global, so records left by earlier tests are dropped first.
  g_created.clear();
  RegisterGlobalProc(record_created);
  runner_.script = [&](AddToLibraryModel& m) {
    runner_.list.select(runner_.list.find(folder_));
    EXPECT_TRUE(m.Command(kDlgCreate));
    // Selected again so that the second folder also goes into folder_, whatever the first command
    // left selected; its name there gets the suffix 1.
    runner_.list.select(runner_.list.find(folder_));
    EXPECT_TRUE(m.Command(kDlgCreate));
    // The source folder cannot be deleted, nor can its ancestors.
    EXPECT_FALSE(m.MenuEnabled(kDlgDelete, folder_));
    EXPECT_FALSE(m.MenuEnabled(kDlgDelete, gallery_));
    EXPECT_TRUE(m.changed());
    return 2;
  };
  EXPECT_EQ(
      AddItemsThroughDialog(gallery_, folder_, {make_item("gone", 4, 8, 8)}, nullptr, false, "T", runner_, ui_, false),
      2);
  ASSERT_EQ(folder_->GetFolderList()->size(), 2u);
  EXPECT_EQ((*folder_->GetFolderList())[0]->GetFolderName(), text::kNewFolder);
  EXPECT_EQ((*folder_->GetFolderList())[1]->GetFolderName(), std::string(text::kNewFolder) + "1");
  // Each new folder was announced to the host with its parent.
  ASSERT_EQ(g_created.size(), 2u);
  EXPECT_EQ(g_created[0], (std::pair<std::uintptr_t, std::intptr_t>{
                              reinterpret_cast<std::uintptr_t>(folder_),
                              reinterpret_cast<std::intptr_t>((*folder_->GetFolderList())[0])}));
  // Unregistered so that later tests do not go on recording.
  RegisterGlobalProc(nullptr);
  EXPECT_TRUE(folder_->GetItemArray()->empty());
}

// What the user types in the dialog is stored in the gallery's code page: a text it cannot hold is refused
// with a box (OK keeps the dialog open, a folder keeps its name).
TEST_F(AddToLibraryTest, TypedTextsTheCodePageCannotHoldAreRefused) {
  make_gallery(0);
  const std::string east = "Zo\xC3\xAB \xE6\x9D\xB1";  // Zoë 東
  runner_.script = [&](AddToLibraryModel& m) {
    const TreeItem item = runner_.list.find(folder_);
    EXPECT_FALSE(m.EndLabelEdit(item, east));
    EXPECT_EQ(folder_->GetFolderName(), "F");
    EXPECT_FALSE(m.AcceptTexts(east, "note"));
    EXPECT_FALSE(m.AcceptTexts("Zo\xC3\xAB", east));
    // Characters outside ASCII pass when the code page has them, as the e with diaeresis and the
    // euro sign do; this fourth call adds no box to the three expected below.
    EXPECT_TRUE(m.AcceptTexts("Zo\xC3\xAB", "\xE2\x82\xAC"));
    return 2;
  };
  AddItemsThroughDialog(gallery_, folder_, {make_item("gone", 4, 8, 8)}, nullptr, false, nullptr, runner_, ui_, false);
  EXPECT_EQ(ui_.boxes, std::vector<std::string>(3,
                                                "Le caract\xC3\xA8re \xC2\xAB \xE6\x9D\xB1 \xC2\xBB ne peut pas "
                                                "\xC3\xAA"
                                                "tre enregistr\xC3\xA9 dans la galerie."));
  EXPECT_EQ(ui_.disabled, 0);
}

TEST(AddToLibrary, MagicDirIsCutFromFileNamesWhenOn) {
  tw_settings().magic = 1;
  tw_settings().magic_dir = "C:\\Temp";
  // The directory is compared without regard to letter case, and the backslash after it stays,
  // since magic_dir does not end in one.
  EXPECT_EQ(StripMagicDir("c:\\temp\\a.bmp"), "\\a.bmp");
  EXPECT_EQ(StripMagicDir("d:\\temp\\a.bmp"), "d:\\temp\\a.bmp");
  tw_settings().magic = 0;
  EXPECT_EQ(StripMagicDir("c:\\temp\\a.bmp"), "c:\\temp\\a.bmp");
}

TEST_F(AddToLibraryTest, AnotherProgramsWriteOfTheFileRefillsTheDialog) {
  make_gallery(1);
  runner_.script = [&](AddToLibraryModel& m) {
    {
      // The other gallery lives in its own block, so it is destroyed before the announcements are
      // played.
      CKGallery other;
      EXPECT_EQ(other.OpenFile(path("g.gal").c_str(), 0), 1);
      other.AddFolder(new CKFolder("Theirs", kTrustUserFolder, 0xFFFFFFFF, 0), 1);
      gallery::SaveGalleryAndNotify(&other, nullptr);
    }
    // The dialog's own gallery writing the file changes nothing; another one's write is read again.
    EXPECT_FALSE(m.FileUpdated(path("g.gal"), reinterpret_cast<std::intptr_t>(gallery_)));
    EXPECT_EQ(gallery_->GetFolderByName("Theirs"), nullptr);
    // The sender 1 is not this gallery's address, so the file is read again. The folder is then
    // looked up afresh, and a handle other than 0 shows that the tree was refilled as well.
    AnnouncementArrived(kFileUpdateMessage, path("g.gal"), 1);
    CKFolder* theirs = gallery_->GetFolderByName("Theirs");
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(runner_.list.find(theirs), 0);
    return 2;
  };
  EXPECT_EQ(
      AddItemsThroughDialog(gallery_, nullptr, {make_item("x", 4, 8, 8)}, nullptr, false, "T", runner_, ui_, false), 2);
  EXPECT_EQ(doc_->GetCurrentFolder(), nullptr);  // it was a folder of the gallery read again
}

TEST(LibraryPicture, ThePictureKeepsItsSizeInsideTheFrames) {
  std::unique_ptr<CKItem> item(make_item("p", 4, 30, 20));
  RecordingSurface dc;
  // fit_picture would enlarge this picture to 100 by 66; the library view keeps it at 30 by 20,
  // with the 3D frame 2 pixels outside it.
  PaintLibraryPicture(item.get(), dc, Rect{0, 0, 100, 80});
  ASSERT_EQ(dc.stretched.size(), 1u);
  EXPECT_EQ(dc.stretched[0], (Rect{35, 30, 65, 50}));  // 30 by 20, centred in 8..92 by 8..72
  EXPECT_EQ(dc.calls[1], "frame3d 33,28,67,52");
  EXPECT_EQ(dc.calls.size(), 2u + 8u);  // then the cut-corner border of the whole area
  EXPECT_EQ(dc.calls.back(), "line 100,3-97,0");
}
