/*
 * Drives FolderTree against an in-memory tree control and a fake user interface, then checks the
 * rules for drags, drop menus and the gallery file dialog on plain folders. The folder tests share
 * one pattern: make_gallery builds a gallery, the test adds folders to it, RebuildTree fills the
 * fake control, and a command or drop is issued on items found by their text. Results are checked
 * in memory, in the boxes the fake interface collected, and often in a second gallery opened from
 * g.gal, which shows what reached the disk. RebuildTree has to run after the folders are added,
 * since the tests look items up in the control.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "gallery/store/host_callbacks.h"
#include "gallery/treasure/folder_tree.h"
#include "gallery/treasure/gallery_file_dialog.h"
#include "gallery/treasure/stored_text.h"
#include "gallery/treasure/tests/treasure_fixture.h"
#include "gallery/treasure/treasure_formats.h"
#include "gallery/treasure/treasure_strings.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

// A tree control that keeps its items in a map. Handles count up from 1, so 0 is free to mean "no
// item", and the map's order is the order of insertion.
struct FakeTree : TreeControl {
  struct Node {
    TreeItem parent;
    std::string text;
    int image;
    CKFolder* folder;
  };
  std::map<TreeItem, Node> nodes;
  TreeItem next = 1, sel = 0, editing = 0;
  // The counter next is not reset, so a handle kept from before a rebuild cannot come to name a
  // new item.
  void delete_all() override { nodes.clear(), sel = 0; }
  TreeItem insert(TreeItem parent, const std::string& text, int image, CKFolder* folder) override {
    nodes[next] = {parent, text, image, folder};
    return next++;
  }
  // Removes the children first, by recursion, then the item itself. The selection is left as it
  // was, so a test that finds it changed after a deletion knows the view changed it.
  void remove(TreeItem item) override {
    for (auto it = nodes.begin(); it != nodes.end();) {
      if (it->second.parent == item) {
        TreeItem child = it->first;
        ++it;
        remove(child);
        // The recursion may have erased the node that the advanced iterator stood on. With 3 under
        // 2 and 4 under 3, remove(2) steps from 3 to 4, and remove(3) then erases 4 as well.
        // Looking up the first key above the child gives a valid position again, here the end.
        it = nodes.upper_bound(child);
      } else {
        ++it;
      }
    }
    nodes.erase(item);
  }
  void select(TreeItem item) override { sel = item; }
  TreeItem selected() override { return sel; }
  // The count check matters: operator[] alone would insert an empty node for an unknown handle and
  // spoil the node counts the tests compare.
  TreeItem parent_of(TreeItem item) override { return nodes.count(item) ? nodes[item].parent : 0; }
  CKFolder* folder_of(TreeItem item) override { return nodes.count(item) ? nodes[item].folder : nullptr; }
  void set_text(TreeItem item, const std::string& text) override { nodes[item].text = text; }
  void edit_label(TreeItem item) override { editing = item; }
  // With equal texts the lowest handle wins, that is the item inserted first; 0 means there is
  // none.
  TreeItem find(const std::string& text) {
    for (auto& [k, n] : nodes)
      if (n.text == text) return k;
    return 0;
  }
};

class FolderTreeTest : public TreasureTest {
 protected:
  // Opens the gallery file afresh, so that what a test checks comes from the disk and not from the
  // objects it has just changed.
  std::unique_ptr<CKGallery> reread() {
    auto g = std::make_unique<CKGallery>();
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a pointer.
    EXPECT_EQ(g->OpenFile(path("g.gal").c_str(), 1), 1);
    return g;
  }
  FakeTree tree_;
  FakeUi ui_;
};

}  // namespace

TEST_F(FolderTreeTest, RebuildShowsTheGalleryAndSelectsTheCurrentFolder) {
  make_gallery(2);
  // A folder whose trust word is just 0x1 is enough to get the read-only picture.
  auto* ro = new CKFolder("RO", 0x1, 0xFFFFFFFF, 0);
  gallery_->AddFolder(ro, 1);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  // The root, F and RO. The two items in F get no nodes: the tree shows folders alone.
  ASSERT_EQ(tree_.nodes.size(), 3u);
  EXPECT_EQ(tree_.nodes[tree_.find("G")].image, kImageRoot);
  EXPECT_EQ(tree_.nodes[tree_.find("F")].image, kImageFolder);
  EXPECT_EQ(tree_.nodes[tree_.find("RO")].image, kImageReadOnly);
  EXPECT_EQ(tree_.sel, tree_.find("F"));

  // The fake's select stores the handle and notifies nobody, so the test calls OnSelChanged
  // itself, as a real control's event would. Document and gallery must then agree on the current
  // folder.
  tree_.select(tree_.find("RO"));
  view.OnSelChanged();
  EXPECT_EQ(doc_->GetCurrentFolder(), ro);
  EXPECT_EQ(gallery_->GetCurrentFolder(), ro);
}

TEST_F(FolderTreeTest, NewFoldersGetUniqueNamesAndRenamesAreChecked) {
  make_gallery(0);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  for (int i = 0; i < 3; ++i) {
    // Selecting F again in each round makes the three new folders siblings, so their names have to
    // differ: no number, then 1, then 2.
    tree_.select(tree_.find("F"));
    ASSERT_TRUE(view.OnFolderCommand(kCmdCreate));
  }
  EXPECT_NE(tree_.find("NouveauDossier"), 0);
  EXPECT_NE(tree_.find("NouveauDossier1"), 0);
  const TreeItem third = tree_.find("NouveauDossier2");
  ASSERT_NE(third, 0);
  EXPECT_EQ(tree_.editing, third);  // opened for renaming

  // A refused name leaves the old text in place. A sibling's name and an empty one are refused
  // without a box; a character that cannot be stored is named in one.
  EXPECT_FALSE(view.EndLabelEdit(third, "NouveauDossier"));  // a sibling's name
  EXPECT_FALSE(view.EndLabelEdit(third, ""));
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_FALSE(view.EndLabelEdit(third, "Tokyo \xE6\x9D\xB1"));  // a character the code page lacks: said
  // The whole list is compared, so this also proves that the two refusals before it added no box.
  EXPECT_EQ(ui_.boxes, std::vector<std::string>{UnstorableCharacterMessage("\xE6\x9D\xB1")});
  EXPECT_EQ(tree_.nodes[third].text, "NouveauDossier2");
  EXPECT_TRUE(view.EndLabelEdit(third, "Vacances"));
  EXPECT_EQ(tree_.nodes[third].text, "Vacances");

  // The test has not saved anything itself: creating and renaming must have written the file on
  // their own.
  auto g = reread();
  CKFolder* f = g->GetFolderByName("F");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->GetFolderList()->size(), 3u);
  EXPECT_EQ((*f->GetFolderList())[2]->GetFolderName(), "Vacances");
  EXPECT_EQ((*f->GetFolderList())[2]->GetTrusty(), kTrustUserFolder);
}

TEST_F(FolderTreeTest, DeleteAsksAndLeavesTheRootAlone) {
  make_gallery(3);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  tree_.select(tree_.find("G"));
  // The root is refused before the question is asked, hence no box.
  EXPECT_FALSE(view.OnFolderCommand(kCmdDelete));
  EXPECT_TRUE(ui_.boxes.empty());

  tree_.select(tree_.find("F"));
  ui_.answer = BoxAnswer::Cancel;
  EXPECT_FALSE(view.OnFolderCommand(kCmdDelete));
  EXPECT_EQ(ui_.boxes.back(), text::kDeleteFolder);
  EXPECT_NE(tree_.find("F"), 0);

  ui_.answer = BoxAnswer::Ok;
  EXPECT_TRUE(view.OnFolderCommand(kCmdDelete));
  EXPECT_EQ(tree_.find("F"), 0);
  // The fake does not move the selection when an item goes, so the view has selected the parent
  // itself.
  EXPECT_EQ(tree_.sel, tree_.find("G"));
  // With the root selected the document has no current folder: the root counts as null here, not
  // as a folder.
  EXPECT_EQ(doc_->GetCurrentFolder(), nullptr);
  EXPECT_EQ(ui_.disabled, 0);
  EXPECT_EQ(reread()->GetFolderByName("F"), nullptr);
}

TEST_F(FolderTreeTest, CopyAndPasteThroughTheCopyFile) {
  make_gallery(3);
  auto* target = new CKFolder("T", kTrustUserFolder, 0xFFFFFFFF, 0);
  gallery_->AddFolder(target, 1);
  // Writes T to g.gal before the copy and paste begin.
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  tree_.select(tree_.find("F"));
  ASSERT_TRUE(view.CopyFolder());
  EXPECT_TRUE(std::filesystem::exists(gallery::GetFolderCopyPath()));
  // Paste is offered once the copy file exists and the target may take the folder.
  EXPECT_TRUE(FolderMenuEnabled(kCmdPaste, target));

  // The paste goes into the item given to set_current; the control's own selection still stands on
  // F.
  view.set_current(tree_.find("T"));
  ASSERT_TRUE(view.PasteFolder());
  ASSERT_EQ(target->GetFolderList()->size(), 1u);
  EXPECT_EQ((*target->GetFolderList())[0]->GetFolderName(), "F");
  EXPECT_TRUE(ui_.boxes.empty());  // no clash in T

  // Pasting into the gallery root, beside the original: renamed, with the box.
  view.set_current(tree_.find("G"));
  ASSERT_TRUE(view.PasteFolder());
  ASSERT_FALSE(ui_.boxes.empty());
  EXPECT_EQ(ui_.boxes.back(), "Renommer le dossier F (sur le presse-papiers) en F1.");

  auto g = reread();
  CKFolder* pasted = g->GetFolderByName("T")->GetFolderByName("F");
  ASSERT_NE(pasted, nullptr);
  ASSERT_EQ(pasted->GetItemArray()->size(), 3u);
  CKItem* item = (*pasted->GetItemArray())[1];
  // The item's data is loaded before its name and sizes are compared. The sizes show that the
  // paste carried the contents along: one 40 by 30 picture, and a film as long as three of 8 by 6.
  item->TryLoadBB();
  EXPECT_EQ(item->GetItemName(), "item1");
  EXPECT_EQ(item->GetCacheSize(), dib_bytes(40, 30, 0, 0, 0).size());
  item->TryLoadFilm();
  EXPECT_EQ(item->GetFilmLength(), 3 * dib_bytes(8, 6, 0, 0, 0).size());
  EXPECT_NE(g->GetFolderByName("F1"), nullptr);
}

TEST_F(FolderTreeTest, FolderMovesRefuseTheirOwnSubFolders) {
  make_gallery(2);
  auto* sub = new CKFolder("S", kTrustUserFolder, 0xFFFFFFFF, 0);
  folder_->AddFolder(sub, 1);
  auto* other = new CKFolder("O", kTrustUserFolder, 0xFFFFFFFF, 0);
  gallery_->AddFolder(other, 1);
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  // S lies inside F, so moving F there would cut both off from the gallery in a loop of their own.
  // Dropping F on itself is refused for the same reason.
  EXPECT_FALSE(view.MoveOrCopyFolder(kCmdMoveHere, tree_.find("F"), tree_.find("S")));
  EXPECT_FALSE(view.MoveOrCopyFolder(kCmdMoveHere, tree_.find("F"), tree_.find("F")));

  ASSERT_TRUE(view.MoveOrCopyFolder(kCmdMoveHere, tree_.find("F"), tree_.find("O")));
  ASSERT_EQ(other->GetFolderList()->size(), 1u);
  // GetFolderByName looks at direct sub-folders only: F still exists inside O, yet the gallery no
  // longer finds it. This is why the checks on the reread gallery go down one level at a time.
  EXPECT_EQ(gallery_->GetFolderByName("F"), nullptr);
  auto g = reread();
  CKFolder* moved = g->GetFolderByName("O")->GetFolderByName("F");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetItemArray()->size(), 2u);
  EXPECT_NE(moved->GetFolderByName("S"), nullptr);

  // Copy into the same parent: the next free number and the box.
  ASSERT_TRUE(view.MoveOrCopyFolder(kCmdCopyHere, tree_.find("O"), tree_.find("G")));
  EXPECT_EQ(ui_.boxes.back(), "Renommer le dossier O (sur le presse-papiers) en O1.");
  EXPECT_NE(gallery_->GetFolderByName("O1"), nullptr);
  EXPECT_NE(gallery_->GetFolderByName("O"), nullptr);
}

TEST_F(FolderTreeTest, DroppedItemsJoinTheTargetFolder) {
  make_gallery(3);
  // Adopts the items' type 4 and type 8: what the target adopts stays as it was after the drop.
  auto* target = new CKFolder("T", kTrustUserFolder, 0xC, 0);
  gallery_->AddFolder(target, 1);
  // Adopts 0x8 but not the items' 0x4, so the same data that T accepts has no effect here.
  auto* refusing = new CKFolder("R", kTrustUserFolder, 0x8, 0);
  gallery_->AddFolder(refusing, 1);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  // Takes the first and third item and leaves out item1, so the second item to arrive in T must be
  // item2.
  auto data = RenderTreasureFormat(*folder_, {0, 2}, TreasureFormat::Internal, application_name());
  folder_->CloseStorage(1);  // as the grid does once its drag is over
  EXPECT_EQ(view.DropData(tree_.find("R"), data, false, false).effect, 0);
  EXPECT_TRUE(refusing->GetItemArray()->empty());
  const ItemDrop drop = view.DropData(tree_.find("T"), data, false, true);
  EXPECT_EQ(drop.added, 2);
  // 2 reports a move, asked for with Shift. DropData only reports it: F still holds its three
  // items at the end, so removing them is left to the side that started the drag.
  EXPECT_EQ(drop.effect, 2);
  EXPECT_EQ(target->GetAdopt(), 0xCu);
  EXPECT_EQ(doc_->GetCurrentFolder(), target);
  // The first 20 bytes alone are not a complete folder. Nothing may be added, which the count of
  // two in the reread T confirms.
  std::vector<std::uint8_t> cut(data.begin(), data.begin() + 20);
  EXPECT_EQ(view.DropData(tree_.find("T"), cut, false, false).added, 0);
  auto g = reread();
  CKFolder* t = g->GetFolderByName("T");
  ASSERT_EQ(t->GetItemArray()->size(), 2u);
  (*t->GetItemArray())[1]->TryLoadBB();
  EXPECT_EQ((*t->GetItemArray())[1]->GetItemName(), "item2");
  EXPECT_EQ(g->GetFolderByName("F")->GetItemArray()->size(), 3u);
}

// Files go to the host with the target's folder path; a gallery's root has none, so the refusal there says
// where files go.
TEST_F(FolderTreeTest, DroppedFilesGoToTheHostAndARootsRefusalSaysWhy) {
  make_gallery(0);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  // Plays a host that accepts code 0x400000 and answers 0 to anything else.
  RegisterGlobalProc([](DWORD code, std::uintptr_t, std::intptr_t, void*) -> int { return code == 0x400000; });
  EXPECT_EQ(view.DropFiles(tree_.find("F"), {"/pics/a.bmp"}), 1);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(view.DropFiles(tree_.find("G"), {"/pics/a.bmp"}), 0);
  // The callback is global to the process and has to be taken back, or later tests would run with
  // this host.
  RegisterGlobalProc(nullptr);
  EXPECT_EQ(ui_.boxes,
            std::vector<std::string>{"Impossible d'accepter /pics/a.bmp.\n" + std::string(text::kFilesGoIntoFolders)});
  EXPECT_EQ(ui_.disabled, 0);
}

// A folder dragged from another process's tree: its data names the program, and holds the folder with its
// items as the one sub-folder of the temporary folder.
TEST_F(FolderTreeTest, AFolderDroppedFromAnotherProgramIsCopiedInAndNamedAnew) {
  make_gallery(2);
  auto* target = new CKFolder("T", kTrustUserFolder, 0xFFFFFFFF, 0);
  gallery_->AddFolder(target, 1);
  target->AddFolder(new CKFolder("F", kTrustUserFolder, 0xFFFFFFFF, 0), 1);  // its name is taken there
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  // Dropped data is accepted when the program it names equals this name, so the rendering for
  // "galhost" gets in and the one for "autre" does not.
  set_application_name("galhost");
  const std::vector<std::uint8_t> data = RenderFolderFormat(*folder_, TreasureFormat::Internal, "galhost");
  const std::vector<std::uint8_t> theirs = RenderFolderFormat(*folder_, TreasureFormat::Internal, "autre");
  CKFolder header;
  // The header format alone tells how many folders are dragged and which types they need, enough
  // to judge a drag before the contents are read.
  ASSERT_TRUE(ReadTreasureHeader(header, RenderFolderFormat(*folder_, TreasureFormat::Header, "galhost")));
  EXPECT_EQ(header.GetFoldersCount(), 1u);
  EXPECT_EQ(header.GetAdopt(), folder_->GetAdopt());
  folder_->CloseAllStorage();

  EXPECT_EQ(view.DropData(tree_.find("T"), theirs, false, false).effect, 0);  // another program's
  EXPECT_EQ(target->GetFolderList()->size(), 1u);
  // With Shift too it is a copy: the source cannot see the drop.
  EXPECT_EQ(view.DropData(tree_.find("T"), data, false, true).effect, 1);
  set_application_name("");
  ASSERT_EQ(target->GetFolderList()->size(), 2u);
  EXPECT_EQ(ui_.boxes.back(), "Renommer le dossier F (sur le presse-papiers) en F1.");
  CKFolder* copy = target->GetFolderByName("F1");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(doc_->GetCurrentFolder(), copy);
  std::vector<std::uint8_t> cut(data.begin(), data.end() - 10);
  EXPECT_EQ(view.DropData(tree_.find("T"), cut, false, false).effect, 0);  // damaged: nothing
  auto g = reread();
  CKFolder* stored = g->GetFolderByName("T")->GetFolderByName("F1");
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->GetItemArray()->size(), 2u);
  (*stored->GetItemArray())[1]->TryLoadBB();
  EXPECT_EQ((*stored->GetItemArray())[1]->GetItemName(), "item1");
  EXPECT_EQ((*stored->GetItemArray())[1]->GetCacheSize(), dib_bytes(40, 30, 0, 0, 0).size());
  // The source keeps both items, as a copy must leave it.
  EXPECT_EQ(g->GetFolderByName("F")->GetItemArray()->size(), 2u);
}

// The effects are 0 for refused, 1 for copy and 2 for move. Without keys the answer is a copy;
// Shift makes it a move if the source folder lets its items be deleted.
TEST(ItemDrag, EffectsFollowTheProgramTheTypesAndBothFoldersRights) {
  CKFolder open("T", kTrustUserFolder, 0xFFFFFFFF, 0);
  CKFolder no_add("T", kTrustUserFolder & ~kTrustAddItems, 0xFFFFFFFF, 0);
  // Adopts 0x4 alone. Items of types 0x4 | 0x10 leave 0x10 over, and one type too many refuses the
  // whole drag.
  CKFolder pictures_only("T", kTrustUserFolder, 0x4, 0);
  struct Case {
    const char* app;
    DWORD source_trusty, types;
    CKFolder* target;
    bool control, shift;
    int effect;
  } cases[] = {
      {"Kestrix", kTrustUserFolder, 0x4, &open, false, false, 1},
      {"Kestrix", kTrustUserFolder, 0x4, &open, false, true, 2},
      {"Kestrix", kTrustUserFolder, 0x4, &open, true, false, 1},
      {"Kestrix", kTrustUserFolder & ~kTrustDeleteItems, 0x4, &open, false, true, 1},  // may not delete: copied
      {"Kestrix", kTrustUserFolder, 0x4, &no_add, false, false, 0},
      {"Kestrix", kTrustUserFolder, 0x4 | 0x10, &pictures_only, false, false, 0},  // a type not adopted
      {"Kestrix", kTrustUserFolder, 0x4, &pictures_only, false, true, 2},
      {"Autre", kTrustUserFolder, 0x4, &open, false, false, 0},  // another program
      {"Kestrix", kTrustUserFolder, 0x4, nullptr, false, false, 0},
  };
  set_application_name("Kestrix");
  for (const Case& c : cases) {
    // The header folder carries the drag's facts in ordinary fields: the program as its name, the
    // source's rights as its trust and the item types as its adopt mask.
    CKFolder header(c.app, c.source_trusty, c.types, 0);
    EXPECT_EQ(ItemDragEffect(header, c.target, c.control, c.shift), c.effect)
        << c.app << " " << std::hex << c.source_trusty << " " << c.types << " " << c.shift;
  }
  // The name is shared by the whole process, so it is cleared for the tests that follow.
  set_application_name("");
}

TEST(FolderDrag, EffectsAndDropMenuFollowTheRights) {
  CKGallery root("G", kTrustUserFolder, 0xFFFFFFFF, 0);
  auto* s = new CKFolder("S", kTrustUserFolder, 0x4, 0);
  auto* t = new CKFolder("T", kTrustUserFolder, 0xFFFFFFFF, 0);
  auto* files = new CKFolder("Files", kTrustUserFolder, kFileItemType, 0);
  for (CKFolder* f : {s, t, files}) root.AddFolder(f, 0);
  EXPECT_EQ(FolderDragEffect(s, t, false, false), 1);
  EXPECT_EQ(FolderDragEffect(s, t, false, true), 2);
  EXPECT_EQ(FolderDragEffect(s, files, false, false), 0);  // does not adopt the types
  // Without the delete right a wanted move turns into a copy; without the copy right, below, even
  // the plain drag is refused.
  s->SetTrusty(kTrustUserFolder & ~kTrustDeleteItems);
  EXPECT_EQ(FolderDragEffect(s, t, false, true), 1);
  s->SetTrusty(kTrustUserFolder & ~kTrustCopyFolder);
  EXPECT_EQ(FolderDragEffect(s, t, false, false), 0);

  // A read-only folder cannot be copied onto a gallery root.
  s->SetTrusty(kTrustCopyFolder);
  EXPECT_FALSE(DropMenuEnabled(kCmdCopyHere, s, &root));
  EXPECT_TRUE(DropMenuEnabled(kCmdCopyHere, s, t));
  EXPECT_FALSE(DropMenuEnabled(kCmdMoveHere, s, t));  // no delete right
  s->SetTrusty(kTrustUserFolder);
  EXPECT_TRUE(DropMenuEnabled(kCmdMoveBefore, s, t));
  // Moving before a folder needs a parent to hold both, and the root has none.
  EXPECT_FALSE(DropMenuEnabled(kCmdMoveBefore, s, &root));
}

TEST(GalleryFileNames, FilterExtensionIsAppendedOnlyWhenMissing) {
  EXPECT_EQ(AppendFilterExtension("/tmp/pics", "*.gal"), "/tmp/pics.gal");
  // The comparison ignores case, so .GAL is not doubled, and the pattern *.* has no extension to
  // add.
  EXPECT_EQ(AppendFilterExtension("/tmp/pics.GAL", "*.gal"), "/tmp/pics.GAL");
  EXPECT_EQ(AppendFilterExtension("/tmp/pics", "*.*"), "/tmp/pics");
}

TEST_F(FolderTreeTest, FolderSavedAsAGalleryFileAndLoadedBack) {
  make_gallery(2);
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  tree_.select(tree_.find("F"));
  const std::string file = path("saved.gal");
  ASSERT_TRUE(view.SaveFolderAs(file, "Sujet", "Une description"));
  // A name of 300 characters is refused with its own message, distinct from the one for a file
  // that cannot be written.
  EXPECT_FALSE(view.SaveFolderAs(path(std::string(300, 'x').c_str()), "", ""));
  EXPECT_EQ(ui_.boxes.back(), text::kNameTooLong);
  const std::string locked = path("locked.gal");
  { std::ofstream(locked) << "x"; }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
  EXPECT_FALSE(view.SaveFolderAs(locked, "", ""));
  EXPECT_EQ(ui_.boxes.back(), text::kCannotSave);

  std::string subject, description;
  CKFolder files_only("X", 0, kFileItemType, 0);
  // A null target skips the check of types; with files_only below, the same file is refused
  // because that folder does not adopt what it holds.
  EXPECT_TRUE(ReadGalleryHeader(file, nullptr, subject, description));
  EXPECT_EQ(subject, "Sujet");
  EXPECT_EQ(description, "Une description");
  EXPECT_FALSE(ReadGalleryHeader(file, &files_only, subject, description));
  EXPECT_FALSE(ReadGalleryHeader(path("missing.gal"), nullptr, subject, description));

  tree_.select(tree_.find("F"));
  // The file comes in as a new sub-folder of the selected folder, so F now contains the folder
  // that was saved from it.
  ASSERT_TRUE(view.LoadFolderFrom(file));
  ASSERT_EQ(folder_->GetFolderList()->size(), 1u);
  CKFolder* loaded = (*folder_->GetFolderList())[0];
  EXPECT_EQ(loaded->GetItemArray()->size(), 2u);
  EXPECT_FALSE(view.LoadFolderFrom(path("missing.gal")));
  EXPECT_EQ(ui_.boxes.back(), "load failed: " + path("missing.gal"));
  // The loaded folder reaches the gallery file with the next save.
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  CKGallery g;
  ASSERT_EQ(g.OpenFile(path("g.gal").c_str(), 1), 1);
  // Looks the folder up by the name it has in memory, as loading may have given it another than
  // the saved one.
  CKFolder* again = g.GetFolderByName("F")->GetFolderByName(loaded->GetFolderName());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->GetItemArray()->size(), 2u);
  (*again->GetItemArray())[0]->TryLoadBB();
  EXPECT_EQ((*again->GetItemArray())[0]->GetCacheSize(), dib_bytes(40, 30, 0, 0, 0).size());
}

TEST_F(FolderTreeTest, GalleryFileDialogShowsHeadersAndKeepsItselfOpenOnRefusals) {
  make_gallery(1);
  const std::string file = path("saved.gal");
  folder_->GetSubject() = "Sujet";
  folder_->GetDescription() = "Une description";
  FolderTree view(*doc_, tree_, ui_);
  view.RebuildTree();
  tree_.select(tree_.find("F"));
  ASSERT_TRUE(view.SaveFolderAs(file, "Sujet", "Une description"));

  GalleryFileDialogModel load(nullptr, true, ui_);
  // When loading, subject and description stay disabled until a header has been read, and Clear
  // disables them again. When saving they can be typed in from the start.
  EXPECT_FALSE(load.fields_enabled);
  EXPECT_TRUE(load.ReadHeaderAndShow(file));
  EXPECT_EQ(load.subject, "Sujet");
  EXPECT_EQ(load.description, "Une description");
  EXPECT_TRUE(load.fields_enabled);
  load.Clear();
  EXPECT_TRUE(load.subject.empty());
  EXPECT_FALSE(load.fields_enabled);
  // A name without extension gets the chosen filter's; a file the target cannot take keeps the dialog.
  std::string name = path("saved");
  // Confirm completes the name in place: "saved" becomes "saved.gal", and true lets the dialog
  // close.
  EXPECT_TRUE(load.Confirm(name, "*.gal"));
  EXPECT_EQ(name, file);
  CKFolder files_only("X", 0, kFileItemType, 0);
  GalleryFileDialogModel fitting(&files_only, true, ui_);
  std::string same = file;
  EXPECT_FALSE(fitting.Confirm(same, "*.*"));
  EXPECT_EQ(ui_.boxes.back(), "Impossible d'ouvrir le fichier " + file + ".");

  // Saving over a file asks first; No keeps the dialog open; a read-only file is refused.
  GalleryFileDialogModel save(nullptr, false, ui_);
  EXPECT_TRUE(save.fields_enabled);
  ui_.answer = BoxAnswer::No;
  std::string over = file;
  EXPECT_FALSE(save.Confirm(over, "*.gal"));
  EXPECT_EQ(ui_.boxes.back(), text::kOverwrite);
  ui_.answer = BoxAnswer::Yes;
  EXPECT_TRUE(save.Confirm(over, "*.gal"));
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  // The answer is still Yes, so it is the file's permission that refuses here, not the question
  // about overwriting.
  EXPECT_FALSE(save.Confirm(over, "*.gal"));
  EXPECT_EQ(ui_.boxes.back(), text::kCannotSave);
  std::string fresh = path("new");
  EXPECT_TRUE(save.Confirm(fresh, "*.*"));
  EXPECT_EQ(fresh, path("new"));
  // The subject and description typed are stored in the code page: one it cannot hold keeps the dialog.
  save.description = "\xE2\x82\xAC \xE2\x98\x83";  // € ☃
  // The box names the snowman and not the euro sign before it: the code page has the euro, and the
  // first character it lacks is reported.
  EXPECT_FALSE(save.Confirm(fresh, "*.*"));
  EXPECT_EQ(ui_.boxes.back(), UnstorableCharacterMessage("\xE2\x98\x83"));

  // The filter is a list of label and pattern pairs, with the index counting pairs from 0: index 1
  // is the pair "Tout" and "*.*".
  EXPECT_EQ(FilterPattern("Galeries|*.gal|Tout|*.*||", 1), "*.*");
  EXPECT_EQ(FilterPattern("Galeries|*.gal|", 0), "*.gal");
  EXPECT_EQ(FilterPattern("", 0), "");
  // The toolkit's form has no closing bars, and an empty filter becomes "*", which matches any
  // file.
  EXPECT_EQ(ToolkitFilter("Galeries|*.gal|Tout|*.*||"), "Galeries|*.gal|Tout|*.*");
  EXPECT_EQ(ToolkitFilter(""), "*");
}
