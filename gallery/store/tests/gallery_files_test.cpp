/*
 * Takes gallery files on disk through creating, saving, reopening, loading on demand, linking,
 * copying and deleting, and checks both the objects and the elements inside the compound file.
 * Most tests fill a folder with item_with_payload() items, save, and reopen the file through
 * another object, so that the values checked come from disk. Destroying a gallery can write its
 * tree once more, so scopes, SetDeleteFlag() and CloseStorage() decide who writes last and who
 * holds the file. The mutex wait and the write faults are process-wide settings, put back after
 * use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "gallery/store/tests/gallery_fixture.h"
#include "gallery/store/ck_gallery_doc.h"
#include "gallery/store/gallery_file_options.h"
#include "gallery/store/gallery_locks.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/test_support.h"
#include "platform/win/k32comm/k32comm.h"

namespace fs = std::filesystem;

namespace {

class GalleryFiles : public GalleryTest {
 protected:
  // Builds an item whose payload sizes the tests can predict: a black box of 1,000 bytes, a
  // thumbnail of thumb_size bytes and a film of film_frames frames of 500 bytes. A size of 0
  // leaves that payload out. The caller has to hand the new item to a folder.
  static CKItem* item_with_payload(const std::string& name, std::size_t thumb_size, std::size_t film_frames) {
    auto* item = new CKItem(name);
    item->SetItemType(4);
    std::vector<std::uint8_t> bb(1000, static_cast<std::uint8_t>(name.size()));
    // release() gives up the block's ownership along with the raw pointer, so from here on the
    // item has to look after the bytes.
    item->ChangeBlackBox(gallery::PayloadBlock::adopt_vector(bb).release(), 1000);
    if (thumb_size) {
      std::vector<std::uint8_t> thumb(thumb_size);
      // A period of 251 does not line up with powers of two, so bytes read from a wrong offset
      // show up. Byte 300, checked after a reload, must be 300 - 251 = 49.
      for (std::size_t i = 0; i < thumb_size; ++i) thumb[i] = static_cast<std::uint8_t>(i % 251);
      item->ChangeCache(gallery::PayloadBlock::adopt_vector(thumb).release(), static_cast<unsigned>(thumb_size));
    }
    if (film_frames) {
      std::vector<std::uint8_t> film(film_frames * 500, 3);
      item->ChangeFilm(gallery::PayloadBlock::adopt_vector(film).release(), static_cast<unsigned>(film.size()), 500);
      // The presence of a film is also kept as a bit in the item's attributes, set here next to
      // the film itself.
      item->GetAttrib() |= kItemHasFilm;
    }
    return item;
  }
};

}  // namespace

TEST_F(GalleryFiles, SaveReopenLoadOnDemandAndDelete) {
  const std::string file = path("a.gal");
  {
    CKGallery g("Root", 0xFFFFFFFF, 0xFFFFFFFF, 0);
    ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
    auto* folder = new CKFolder("Pics", kTrustUserFolder, 0, 0);
    g.AddFolder(folder, 1);
    EXPECT_NE(folder->GetStorageNumber(), 0u);
    folder->AddItem(item_with_payload("one", 22000, 0), 1);
    folder->AddItem(item_with_payload("two", 0, 3), 1);
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }  // the destructor writes the tree again
  CKGallery g;
  ASSERT_EQ(g.OpenFile(file.c_str(), 0), 1);
  EXPECT_EQ(g.GetFolderName(), "Root");
  CKFolder* folder = g.GetFolderByName("Pics");
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->GetItemArray()->size(), 2u);
  CKItem* one = (*folder->GetItemArray())[0];
  CKItem* two = (*folder->GetItemArray())[1];
  // Opening with 0 reads the tree only. The body comes with TryLoadBB() and the film separately
  // with TryLoadFilm(), so each has to be asked for before its values are checked.
  EXPECT_FALSE(one->IsBodyLoaded());
  EXPECT_EQ(one->TryLoadBB(), 1);
  EXPECT_EQ(one->GetItemName(), "one");
  EXPECT_EQ(one->GetCacheSize(), 22000u);
  EXPECT_EQ(one->GetCache()[300], 300 % 251);
  EXPECT_EQ(one->GetBlackBoxSize(), 1000u);
  EXPECT_EQ(two->TryLoadBB(), 1);
  EXPECT_EQ(two->GetCacheSize(), 0u);
  EXPECT_EQ(two->TryLoadFilm(), 1);
  // Three frames of 500 bytes.
  EXPECT_EQ(two->GetFilmLength(), 1500u);
  EXPECT_EQ(two->GetFrameSize(), 500u);
  // Without a thumbnail too, a loaded body is not read again over what was changed in memory.
  two->GetAnnotation() = "changed, not saved";
  two->SetModified(1);
  EXPECT_EQ(two->TryLoadBB(), 1);
  EXPECT_EQ(two->GetAnnotation(), "changed, not saved");

  // Deleting an item with a film removes both of its streams.
  char body[32], film[32], store[32];
  // The stream names are fetched while the item is still in the folder; after RemoveItem2() the
  // test no longer touches `two`.
  two->GetItemStreamName(body);
  two->GetItemFilmStreamName(film);
  folder->GetFolderStorageName(store);
  EXPECT_EQ(folder->RemoveItem2(two->GetNumber(), 1), 1);
  // Gives up the gallery's own hold on the file before streams_there() opens it separately.
  g.CloseStorage(1);
  // They go in the commit of the tree without the item, so that the committed tree never lacks them.
  auto streams_there = [&] {
    std::unique_ptr<platform::storage::CompoundFile> cf;
    EXPECT_EQ(platform::storage::CompoundFile::open_read_only(file, cf), platform::storage::Status::Ok);
    std::unique_ptr<platform::storage::Storage> st;
    EXPECT_EQ(cf->root().open_storage(store, st), platform::storage::Status::Ok);
    // Gives 0 to 2, so the checks below can tell a partly finished removal from a complete one.
    return int(st->exists(body)) + int(st->exists(film));
  };
  // Removing the item changes memory only: both streams are still in the file until the save below
  // commits.
  EXPECT_EQ(streams_there(), 2);
  gallery::SaveGalleryAndNotify(&g, nullptr);
  EXPECT_EQ(streams_there(), 0);
}

TEST_F(GalleryFiles, OpenRefusesMissingReadOnlyForeignAndBusyFiles) {
  CKGallery g("Keep", 0, 0, 0);
  EXPECT_EQ(g.OpenFile(path("missing.gal").c_str(), 0), 0);

  const std::string text = path("text.gal");
  std::ofstream(text) << "not a compound file";
  c32ResetDLLErrInfo();
  EXPECT_EQ(g.OpenFile(text.c_str(), 0), 0);
  auto err = c32GetDLLErrInfo();
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(err->error, 4003);
  EXPECT_EQ(err->flag, 2);
  EXPECT_EQ(err->module, 1500);
  // A failed open must leave the object as it was, so the gallery still has the name it was
  // constructed with.
  EXPECT_EQ(g.GetFolderName(), "Keep");

  const std::string ro = path("ro.gal");
  {
    CKGallery made("RO", 0, 0, 0);
    ASSERT_EQ(made.CreateFileA(ro.c_str()), 1);
  }
  ::chmod(ro.c_str(), 0444);
  // Without write permission the open is refused instead of falling back to reading only. The mode
  // is put back afterwards because the same file serves the busy case below.
  EXPECT_EQ(g.OpenFile(ro.c_str(), 0), 0);
  ::chmod(ro.c_str(), 0644);

  // While one folder holds the file's storage open, another open of it fails once its wait is over.
  CKGallery holder;
  ASSERT_EQ(holder.OpenFile(ro.c_str(), 0), 1);
  // This call takes the hold on the file that the second gallery runs into; CloseStorage(1) ends
  // it.
  ASSERT_NE(holder.OpenFileStorage(), nullptr);
  CKGallery second;
  // A short wait keeps the expected failure quick. The value is global, so it goes back to the
  // default right after the attempt, before the open that should succeed.
  gallery::g_fileMutexWaitMs = 100;
  EXPECT_EQ(second.OpenFile(ro.c_str(), 0), 0);
  gallery::g_fileMutexWaitMs = gallery::kFileMutexWaitMs;
  holder.CloseStorage(1);
  // The same object can try again after a failed open.
  EXPECT_EQ(second.OpenFile(ro.c_str(), 0), 1);
  EXPECT_EQ(second.GetFolderName(), "RO");
}

TEST_F(GalleryFiles, CreatedFileOpensWithItsTreeAndAFlushWritesEveryChangedItem) {
  const std::string file = path("b.gal");
  CKGallery g("B", 0xFFFFFFFF, 0xFFFFFFFF, 0);
  ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
  {
    CKGallery early;
    EXPECT_EQ(early.OpenFile(file.c_str(), 0), 1);
    EXPECT_EQ(early.GetFolderName(), "B");  // the tree comes with the file's first commit
    // Without this flag the destructor would write this gallery's tree into the file that `g` is
    // still working with.
    early.SetDeleteFlag();
  }
  auto* folder = new CKFolder("F", kTrustUserFolder, 0, 0);
  g.AddFolder(folder, 1);
  for (int i = 0; i < 25; ++i) folder->AddItem(item_with_payload("i" + std::to_string(i), 100, 0), 1);
  auto modified = [&] {
    int n = 0;
    for (CKItem* item : *folder->GetItemArray()) n += item->IsModified();
    return n;
  };
  // Items are written with the tree that names them, all at once.
  EXPECT_EQ(folder->FlushToStorage(0), 1);
  // One flush must cover all 25 items, not just a first batch.
  EXPECT_EQ(modified(), 0);
  CKItem* last = folder->GetItemArray()->back();
  // The flush also lets go of the bodies it has written, so the name checked below is read back
  // from the file. The 25th item is "i24", as the numbering starts at 0.
  EXPECT_FALSE(last->IsBodyLoaded());
  EXPECT_EQ(last->TryLoadBB(), 1);
  EXPECT_EQ(last->GetItemName(), "i24");
}

TEST_F(GalleryFiles, LinkedFolderWhoseFileIsGoneStaysAndKeepsTheLink) {
  // Links directly below the root are dropped when the gallery closes; one level down they are kept.
  const std::string outer = path("outer.gal"), inner = path("inner.gal");
  {
    CKGallery in("Inner", 1, 2, 3);
    ASSERT_EQ(in.CreateFileA(inner.c_str()), 1);
  }
  {
    CKGallery g("Outer", 0, 0, 0);
    ASSERT_EQ(g.CreateFileA(outer.c_str()), 1);
    auto* plain = new CKFolder("Plain", 0, 0, 0);
    g.AddFolder(plain, 1);
    // The link is made while the inner file still exists, which is how the folder comes by the
    // name "Inner" that check() expects later.
    ASSERT_EQ(plain->LinkFile(inner.c_str()), 1);
    g.AddFolder(new CKFolder("Other", 0, 0, 0), 1);
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }
  fs::remove(inner);
  // Run after both opens, so the tree written by the first gallery's destructor has to pass the
  // same checks as the original one. It returns the linked folder for further checks.
  auto check = [&](CKGallery& g) -> CKFolder* {
    EXPECT_EQ(g.GetFolderList()->size(), 2u);
    CKFolder* plain = (*g.GetFolderList())[0];
    EXPECT_EQ(plain->GetFolderList()->size(), 1u);
    // Without the sub-folder the checks below would use a null pointer, so the test has already
    // failed here and leaves with a folder the caller can still query.
    if (plain->GetFolderList()->size() != 1u) return plain;
    CKFolder* link = plain->GetFirstSubFolder();
    EXPECT_EQ(link->GetFolderName(), "Inner");
    EXPECT_EQ(link->GetLinkPath(), inner);
    // "Other" is stored after the folder with the dead link, so finding it intact shows that
    // reading went on in step past that link.
    EXPECT_EQ((*g.GetFolderList())[1]->GetFolderName(), "Other");
    return link;
  };
  {
    CKGallery g;
    ASSERT_EQ(g.OpenFile(outer.c_str(), 0), 1);
    EXPECT_TRUE(check(g)->IsLinkUnloaded());
  }  // writing the tree again must not create the missing file
  EXPECT_FALSE(fs::exists(inner));
  // Reads what the destructor above wrote: the link must survive a save made while its target was
  // missing.
  CKGallery again;
  ASSERT_EQ(again.OpenFile(outer.c_str(), 0), 1);
  check(again);
}

TEST_F(GalleryFiles, CopyFileHoldsTheSubtreeFromMemory) {
  const std::string file = path("c.gal"), copy = path("copy.gal");
  CKGallery g("C", 0xFFFFFFFF, 0xFFFFFFFF, 0);
  ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
  auto* folder = new CKFolder("F", kTrustUserFolder, 0, 0);
  g.AddFolder(folder, 1);
  folder->AddItem(item_with_payload("x", 50, 2), 1);
  folder->AddItem(item_with_payload("saved", 60, 1), 1);
  gallery::SaveGalleryAndNotify(&g, nullptr);  // "saved" is then unmodified, its payload in its streams
  folder->AddItem(item_with_payload("x", 50, 2), 1);
  // Two items are called "x". Number 0 is the first of them, which leaves "saved" followed by the
  // newer "x" in memory, while the file still holds the tree of the last save.
  folder->RemoveItem2(0, 1);
  folder->EnumerateItems(0);
  g.CloseStorage(1);
  // The copy needs two sources: the new "x" exists only in memory, whereas the payload of "saved"
  // has to be fetched from the streams of the original file.
  ASSERT_EQ(folder->CreateFile2(copy.c_str()), 1);
  CKFolder back;
  // With 1 the items' payloads are loaded during the open, so the checks below need no TryLoadBB()
  // or TryLoadFilm().
  ASSERT_EQ(back.OpenFile(copy.c_str(), 1), 1);
  ASSERT_EQ(back.GetItemArray()->size(), 2u);
  CKItem* saved = back.GetItemArray()->front();
  EXPECT_EQ(saved->GetItemName(), "saved");  // unmodified items are copied too
  EXPECT_EQ(saved->GetCacheSize(), 60u);
  EXPECT_EQ(saved->GetFilmLength(), 500u);
  CKItem* x = back.GetItemArray()->back();
  EXPECT_EQ(x->GetItemName(), "x");  // eager load: in memory and modified
  EXPECT_EQ(x->GetCacheSize(), 50u);
  EXPECT_EQ(x->GetFilmLength(), 1000u);
  EXPECT_EQ(x->IsModified(), 1);
  // With an empty link path the destructor has no file to write this tree back to.
  back.GetLinkPath().clear();
}

TEST_F(GalleryFiles, FlushAndTreeSaveWriteOnlyWhatIsInMemory) {
  const std::string file = path("d.gal");
  {
    CKGallery g("D", 0xFFFFFFFF, 0xFFFFFFFF, 0);
    ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
    auto* folder = new CKFolder("F", kTrustUserFolder, 0, 0);
    g.AddFolder(folder, 1);
    folder->AddItem(item_with_payload("filmed", 400, 4), 1);
    folder->AddItem(item_with_payload("other", 400, 2), 1);
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }
  {
    CKGallery g;
    ASSERT_EQ(g.OpenFile(file.c_str(), 0), 1);
    CKFolder* folder = g.GetFolderByName("F");
    // A body changed while its film stays in the file; an item marked changed with nothing loaded.
    CKItem* filmed = (*folder->GetItemArray())[0];
    // Only the body is loaded. The flush must rewrite it with the new name and leave the film's
    // stream alone, which the last part checks by its length of 4 * 500 = 2000 bytes.
    ASSERT_EQ(filmed->TryLoadBB(), 1);
    filmed->GetItemName() = "renamed";
    filmed->SetModified(1);
    (*folder->GetItemArray())[1]->SetModified(1);
    // The second item is marked modified but has nothing in memory. Writing it as it stands would
    // replace its stored payloads with empty ones, so "other", 400 and 1000 must still be read
    // back at the end.
    EXPECT_EQ(folder->FlushToStorage(1), 1);
    filmed->TryLoadBB();
    filmed->SetModified(1);
    // The tree save writes modified items as their records go by.
    ASSERT_NE(g.OpenFileStorage(), nullptr);
    // Needs the storage opened just before, and CloseStorage(1) afterwards so that the file can be
    // opened again.
    g.SaveTreeToStorage();
    g.CloseStorage(1);
    // Keeps the destructor from saving the tree again, so the values read below come from the
    // explicit flush and tree save.
    g.SetDeleteFlag();
  }
  CKGallery g;
  ASSERT_EQ(g.OpenFile(file.c_str(), 0), 1);
  CKFolder* folder = g.GetFolderByName("F");
  CKItem* filmed = (*folder->GetItemArray())[0];
  CKItem* other = (*folder->GetItemArray())[1];
  ASSERT_EQ(filmed->TryLoadBB(), 1);
  EXPECT_EQ(filmed->GetItemName(), "renamed");
  ASSERT_EQ(filmed->TryLoadFilm(), 1);
  EXPECT_EQ(filmed->GetFilmLength(), 2000u);
  ASSERT_EQ(other->TryLoadBB(), 1);
  EXPECT_EQ(other->GetItemName(), "other");
  EXPECT_EQ(other->GetCacheSize(), 400u);
  ASSERT_EQ(other->TryLoadFilm(), 1);
  EXPECT_EQ(other->GetFilmLength(), 1000u);
}

TEST_F(GalleryFiles, PermissionTestsAndTheFolderCopyFile) {
  // The bits of "RO" add up to 0x4821, which shares none with 0xC6 (0x80, 0x40, 0x04 and 0x02), so
  // the folder counts as read-only although it has permissions set.
  CKFolder ro("RO", 0x1 | 0x20 | 0x800 | 0x4000, 0, 0), rw("RW", kTrustAddItems, 0, 0);
  EXPECT_EQ(gallery::IsFolderReadOnly(&ro), 1);  // no bit of 0xC6
  EXPECT_EQ(gallery::IsFolderReadOnly(&rw), 0);
  EXPECT_EQ(gallery::CanPasteFolder(&rw), 0);  // no 0x80000, whatever the copy file holds

  // The copy file lives in a folder of this user that nobody else can enter.
  const fs::path tmp = dir_ / "tmp";
  fs::create_directories(tmp);
  // Points the temporary directory into the fixture's own folder before the path is asked for, so
  // the mode changes below touch nothing outside the test.
  setenv("TMPDIR", tmp.c_str(), 1);
  const std::string copy = gallery::GetFolderCopyPath();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(fs::path(copy).filename(), "kxcopy.gal");
  struct stat st {};
  // lstat() does not follow a symbolic link, so a link to some directory would fail the S_ISDIR
  // check.
  ASSERT_EQ(::lstat(fs::path(copy).parent_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder of that name that others can write is not used.
  ::chmod(fs::path(copy).parent_path().c_str(), 0777);
  // An empty path is the refusal: the function neither uses the open folder nor quietly picks
  // another one.
  EXPECT_EQ(gallery::GetFolderCopyPath(), "");
  ::chmod(fs::path(copy).parent_path().c_str(), 0700);
  unsetenv("TMPDIR");
}

TEST_F(GalleryFiles, ReceiversKeepFailedSavesToThemselves) {
  const std::string file = path("r.gal");
  auto* g = new CKGallery("R", 0xFFFFFFFF, 0xFFFFFFFF, 0);
  ASSERT_EQ(g->CreateFileA(file.c_str()), 1);
  // The gallery is on the heap and is not deleted here, because the document holds it from this
  // call on.
  doc_->AddGallery(g);
  auto* folder = new CKFolder("F", kTrustUserFolder, 0, 0);
  g->AddFolder(folder, 1);
  folder->AddItem(item_with_payload("x", 100, 0), 1);
  // The file cannot be written now: the save of "Library Will Update" fails inside the receiver.
  auto faults = std::make_shared<platform::storage::WriteFaults>();
  // Writes fail from the very first one.
  faults->fail_from = 0;
  gallery::gallery_file_options().faults = faults;
  // The direct save lets the error through, which also proves that the faults are in effect. The
  // two broadcasts below meet the same condition and must not throw.
  EXPECT_THROW(gallery::SaveRelatedGallery(file, g), std::exception);
  EXPECT_NO_THROW(gallery::HandleBroadcast(kLibraryWillUpdateMessage, file, 0));
  EXPECT_NO_THROW(gallery::HandleBroadcast(kFileUpdateMessage, file, 2));
  // The options are shared by the whole process, so faults left in place would also break the
  // saves of later tests.
  gallery::gallery_file_options().faults.reset();
}

// Saves one after another in one process: one that changes an item keeps every element, and one that
// drops an item or a folder removes its streams or storage, also after saves that had nothing to remove.
TEST_F(GalleryFiles, EachSaveRemovesWhatItsRecordsNoLongerName) {
  const std::string file = path("sweep.gal");
  // Lists the committed file as a flat set of names, with the contents of each storage one level
  // down as "storage/stream". It opens the file anew each time, so it sees what is on disk and not
  // what `g` has in memory.
  auto elements = [&] {
    std::set<std::string> names;
    std::unique_ptr<platform::storage::CompoundFile> f;
    EXPECT_EQ(platform::storage::CompoundFile::open_read_only(file, f), platform::storage::Status::Ok);
    if (!f) return names;
    for (const auto& e : f->root().elements()) {
      names.insert(e.name);
      std::unique_ptr<platform::storage::Storage> sub;
      if (e.type == platform::storage::ElementType::Storage &&
          f->root().open_storage(e.name, sub) == platform::storage::Status::Ok)
        for (const auto& inner : sub->elements()) names.insert(e.name + "/" + inner.name);
    }
    return names;
  };
  // Gives the names in `before` that `after` lacks. `before` is passed by value, so the caller's
  // set keeps its elements.
  auto gone = [](std::set<std::string> before, const std::set<std::string>& after) {
    for (const auto& n : after) before.erase(n);
    return before;
  };
  CKGallery g("S", 0xFFFFFFFF, 0xFFFFFFFF, 0);
  ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
  for (const char* name : {"A", "B"}) {
    auto* folder = new CKFolder(name, kTrustUserFolder, 0, 0);
    g.AddFolder(folder, 1);
    // Three items with a film each give every folder six streams: a body and a film per item.
    for (int i = 0; i < 3; ++i) folder->AddItem(item_with_payload(name + std::to_string(i), 300, 2), 1);
  }
  gallery::SaveGalleryAndNotify(&g, nullptr);
  CKFolder* a = g.GetFolderByName("A");
  CKFolder* b = g.GetFolderByName("B");
  // Loads the first item's body, changes its name and saves. The load comes first each time, since
  // a save may have released the body and the edit would otherwise start from nothing.
  auto change_one = [&](CKFolder* f) {
    CKItem* item = (*f->GetItemArray())[0];
    ASSERT_EQ(item->TryLoadBB(), 1);
    item->GetItemName() += "+";
    item->SetModified(1);
    gallery::SaveGalleryAndNotify(&g, nullptr);
  };
  // The reference set is taken after the first full save; the later comparisons start from it.
  const std::set<std::string> all = elements();
  change_one(a);
  change_one(b);
  EXPECT_EQ(elements(), all);

  const std::string inA = "CKFolder " + std::to_string(a->GetStorageNumber()) + "/";
  // The number is read before the removal, as it forms the names of both streams that must
  // disappear.
  const std::string number = std::to_string((*a->GetItemArray())[1]->GetNumber());
  const std::set<std::string> itemA = {inA + "CKItem " + number, inA + "CKItemFilm " + number};
  for (const auto& n : itemA) ASSERT_TRUE(all.count(n)) << n;
  ASSERT_EQ(a->RemoveItem2((*a->GetItemArray())[1]->GetNumber(), 1), 1);
  gallery::SaveGalleryAndNotify(&g, nullptr);
  const std::set<std::string> withoutItem = elements();
  EXPECT_EQ(gone(all, withoutItem), itemA);  // its streams, nothing else

  change_one(a);
  // An ordinary save after a removal must find nothing more to drop.
  EXPECT_EQ(elements(), withoutItem);
  // The storage name is built while `b` still exists; the checks after the delete need it.
  const std::string folderB = "CKFolder " + std::to_string(b->GetStorageNumber());
  b->RemoveSubFolder();
  // The folder has to be out of its parent before it is deleted, or the next save would walk into
  // freed memory.
  b->DetachParent();
  b->SetDeleteFlag();
  delete b;
  change_one(a);
  const std::set<std::string> droppedFolder = gone(withoutItem, elements());
  EXPECT_TRUE(droppedFolder.count(folderB));
  // rfind() with position 0 matches only at the start, so this accepts the folder's storage and
  // the streams below it, and reports any name of another folder that went missing.
  for (const auto& n : droppedFolder) EXPECT_EQ(n.rfind(folderB, 0), 0u) << n;
  g.SetDeleteFlag();
}
