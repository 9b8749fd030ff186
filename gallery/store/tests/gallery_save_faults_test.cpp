// A save stopped at any write, sync or rename (as by a crash) leaves a gallery file that loads: its tree
// is the last saved one or the new one, and every item it lists reads back whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "gallery/store/tests/gallery_fixture.h"
#include "gallery/store/ck_gallery_doc.h"
#include "gallery/store/gallery_file_options.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> pattern(std::size_t n, unsigned seed) {
  std::vector<std::uint8_t> v(n);
  unsigned x = seed * 2654435761u + 1;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>((x >> 16) % 7 + (seed & 0xF0));
  }
  return v;
}

CKItem* make_item(const std::string& name, unsigned seed) {
  auto* item = new CKItem(name);
  item->SetItemType(4);
  auto bb = pattern(70000, seed), thumb = pattern(3000, seed + 1), film = pattern(3 * 2000, seed + 2);
  item->ChangeBlackBox(gallery::PayloadBlock::adopt_vector(bb).release(), 70000);
  item->ChangeCache(gallery::PayloadBlock::adopt_vector(thumb).release(), 3000);
  item->ChangeFilm(gallery::PayloadBlock::adopt_vector(film).release(), 6000, 2000);
  item->GetAttrib() |= kItemHasFilm;
  return item;
}

// What the test checks an item against: its name gives the seed of its payloads.
bool item_reads_whole(CKItem* item, unsigned seed) {
  if (item->TryLoadBB() != 1 || item->TryLoadFilm() != 1) return false;
  auto bb = pattern(70000, seed), thumb = pattern(3000, seed + 1), film = pattern(6000, seed + 2);
  return item->GetBlackBoxSize() == 70000 && std::equal(bb.begin(), bb.end(), item->GetBlackBox()) &&
         item->GetCacheSize() == 3000 && std::equal(thumb.begin(), thumb.end(), item->GetCache()) &&
         item->GetFilmLength() == 6000 && std::equal(film.begin(), film.end(), item->GetFilm());
}

class GallerySaveFaults : public GalleryTest {
 protected:
  void TearDown() override {
    gallery::gallery_file_options().faults.reset();
    GalleryTest::TearDown();
  }
};

}  // namespace

TEST_F(GallerySaveFaults, SaveStoppedAtAnyWriteLeavesALoadableGallery) {
  const std::string saved = (dir_ / "saved.gal").string(), work = (dir_ / "work.gal").string();
  {
    CKGallery g("G", 0xFFFFFFFF, 0xFFFFFFFF, 0);
    ASSERT_EQ(g.CreateFileA(saved.c_str()), 1);
    auto* f = new CKFolder("F", kTrustUserFolder, 0, 0);
    g.AddFolder(f, 1);
    for (unsigned i = 0; i < 3; ++i) f->AddItem(make_item("old" + std::to_string(i), 16 * i), 1);
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }
  int outcomes[2] = {0, 0};  // old tree, new tree
  for (std::int64_t stop = 0;; ++stop) {
    fs::copy_file(saved, work, fs::copy_options::overwrite_existing);
    auto faults = std::make_shared<platform::storage::WriteFaults>();
    bool tripped = false;
    {
      auto g = std::make_unique<CKGallery>();
      ASSERT_EQ(g->OpenFile(work.c_str(), 0), 1);
      CKFolder* f = g->GetFolderByName("F");
      // The change: a new item in F, item 1 given new payloads, a new folder with an item.
      f->AddItem(make_item("new3", 200), 1);
      CKItem* changed = f->GetItemByItemNumber(1);
      auto repl = make_item("x", 100);
      changed->ChangeBlackBox(repl->DetachBlackBox(), 70000);
      changed->GetItemName() = "changed1";
      delete repl;
      auto* h = new CKFolder("H", kTrustUserFolder, 0, 0);
      g->AddFolder(h, 1);
      h->AddItem(make_item("new4", 48), 1);

      g->CloseStorage(1);  // the save opens the file again, with the faults
      faults->fail_from = stop;
      gallery::gallery_file_options().faults = faults;
      try {
        gallery::SaveGalleryAndNotify(g.get(), nullptr);
      } catch (const std::exception&) {
      }
      tripped = faults->tripped;
      // The process ends here: nothing more reaches the file.
      faults->fail_from = 0;
      faults->tripped = true;
      g->SetDeleteFlag();
      g.reset();
      gallery::gallery_file_options().faults.reset();
    }
    CKGallery back;
    ASSERT_EQ(back.OpenFile(work.c_str(), 0), 1) << "stopped at " << stop;
    CKFolder* f = back.GetFolderByName("F");
    ASSERT_NE(f, nullptr);
    const bool is_new = back.GetFolderByName("H") != nullptr;
    ASSERT_EQ(f->GetItemArray()->size(), is_new ? 4u : 3u) << stop;
    for (CKItem* item : *f->GetItemArray()) {
      ASSERT_EQ(item->TryLoadBB(), 1) << stop;
      const std::string name = item->GetItemName();
      if (name == "changed1") {
        // A changed item is its old or its new self, never a mixture: here the new black box with the
        // thumbnail and film it had.
        ASSERT_EQ(item->TryLoadFilm(), 1);
        auto bb = pattern(70000, 100), thumb = pattern(3000, 17), film = pattern(6000, 18);
        EXPECT_TRUE(item->GetBlackBoxSize() == 70000 && std::equal(bb.begin(), bb.end(), item->GetBlackBox()) &&
                    item->GetCacheSize() == 3000 && std::equal(thumb.begin(), thumb.end(), item->GetCache()) &&
                    item->GetFilmLength() == 6000 && std::equal(film.begin(), film.end(), item->GetFilm()))
            << stop;
      } else {
        const unsigned seed = name == "new3" ? 200 : 16 * item->GetNumber();
        EXPECT_TRUE(item_reads_whole(item, seed)) << name << " stopped at " << stop;
      }
    }
    if (is_new) {
      EXPECT_TRUE(item_reads_whole(back.GetFolderByName("H")->GetItemArray()->front(), 48)) << stop;
    }
    back.SetDeleteFlag();
    ++outcomes[is_new ? 1 : 0];
    if (!tripped) break;  // the whole save ran: every stopping point was tried
    ASSERT_LT(stop, 2000) << "the save never ends";
  }
  EXPECT_GT(outcomes[0], 0);
  EXPECT_GT(outcomes[1], 0);
}

TEST_F(GallerySaveFaults, CreatingOverAnExistingFileKeepsItUntilTheNewOneIsWhole) {
  const std::string file = (dir_ / "kept.gal").string();
  {
    CKGallery g("Kept", 0, 0, 0);
    ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
    g.AddFolder(new CKFolder("F", 0, 0, 0), 1);
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }
  const auto size = fs::file_size(file);
  for (std::int64_t stop = 0; stop < 6; ++stop) {
    auto faults = std::make_shared<platform::storage::WriteFaults>();
    faults->fail_from = stop;
    gallery::gallery_file_options().faults = faults;
    CKGallery g("New", 0, 0, 0);
    g.CreateFileA(file.c_str());
    g.SetDeleteFlag();
    gallery::gallery_file_options().faults.reset();
    if (!faults->tripped) break;
    CKGallery back;
    ASSERT_EQ(back.OpenFile(file.c_str(), 0), 1) << stop;
    EXPECT_EQ(back.GetFolderName(), "Kept") << stop;
    EXPECT_EQ(fs::file_size(file), size);
    back.SetDeleteFlag();
  }
}
