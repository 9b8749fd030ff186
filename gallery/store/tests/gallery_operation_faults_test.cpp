// Each gallery operation stopped at every write, sync and rename (as by a kill) leaves the file in its old
// state or its new one: moving an item, removing a folder, removing an item, creating over a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "gallery/store/tests/gallery_fixture.h"
#include "gallery/store/ck_gallery_doc.h"
#include "gallery/store/gallery_file_options.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;

namespace {

CKItem* make_item(const std::string& name) {
  auto* item = new CKItem(name);
  item->SetItemType(4);
  std::vector<std::uint8_t> bb(5000, static_cast<std::uint8_t>(name.size()));
  item->ChangeBlackBox(gallery::PayloadBlock::adopt_vector(bb).release(), 5000);
  return item;
}

// What the file holds: the root's name and every folder's items as "path/name", each read whole.
std::set<std::string> state_of(const std::string& file) {
  CKGallery g;
  std::set<std::string> out;
  if (g.OpenFile(file.c_str(), 0) != 1) return {"unreadable"};
  out.insert("root " + g.GetFolderName());
  std::function<void(CKFolder*)> walk = [&](CKFolder* f) {
    out.insert("folder " + GenerateFolderPath2(f));
    for (CKItem* item : *f->GetItemArray()) {
      const bool whole = item->TryLoadBB() == 1 && item->GetBlackBoxSize() == 5000;
      out.insert(GenerateFolderPath2(f) + "/" + item->GetItemName() + (whole ? "" : " (damaged)"));
    }
    for (CKFolder* sub : *f->GetFolderList()) walk(sub);
  };
  walk(&g);
  g.SetDeleteFlag();
  return out;
}

class GalleryOperationFaults : public GalleryTest {
 protected:
  void SetUp() override {
    GalleryTest::SetUp();
    saved_ = (dir_ / "saved.gal").string();
    CKGallery g("Kept", 0xFFFFFFFF, 0xFFFFFFFF, 0);
    ASSERT_EQ(g.CreateFileA(saved_.c_str()), 1);
    for (const char* name : {"A", "B"}) {
      auto* f = new CKFolder(name, kTrustUserFolder, 0xFFFFFFFF, 0);
      g.AddFolder(f, 1);
      for (int i = 0; i < 3; ++i) f->AddItem(make_item(std::string(name) + std::to_string(i)), 1);
    }
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }
  void TearDown() override {
    gallery::gallery_file_options().faults.reset();
    GalleryTest::TearDown();
  }

  // Runs the operation on a copy of the saved file with every stopping point in turn.
  void stop_everywhere(const std::function<void(std::unique_ptr<CKGallery>&, const std::string&)>& operation) {
    const std::string work = (dir_ / "work.gal").string();
    fs::copy_file(saved_, work, fs::copy_options::overwrite_existing);
    const auto old_state = state_of(work);
    std::set<std::string> new_state;
    int outcomes[2] = {0, 0};
    for (std::int64_t stop = 0;; ++stop) {
      fs::copy_file(saved_, work, fs::copy_options::overwrite_existing);
      auto faults = std::make_shared<platform::storage::WriteFaults>();
      faults->fail_from = stop;
      gallery::gallery_file_options().faults = faults;
      std::unique_ptr<CKGallery> g;
      try {
        operation(g, work);
      } catch (const std::exception&) {
      }
      const bool tripped = faults->tripped;
      // The process ends here: nothing more reaches the file.
      faults->tripped = true;
      if (g) g->SetDeleteFlag();
      g.reset();
      gallery::gallery_file_options().faults.reset();
      const auto state = state_of(work);
      for (const auto& line : state) EXPECT_EQ(line.find("(damaged)"), std::string::npos) << line << " at " << stop;
      if (!tripped) {
        new_state = state;  // the whole operation ran
        EXPECT_NE(new_state, old_state);
        break;
      }
      if (state == old_state) {
        ++outcomes[0];
      } else {
        if (new_state.empty()) new_state = state;
        EXPECT_EQ(state, new_state) << "stopped at " << stop;
        ++outcomes[1];
      }
      ASSERT_LT(stop, 500);
    }
    EXPECT_GT(outcomes[0], 0);
  }

  std::string saved_;
};

std::unique_ptr<CKGallery> open(const std::string& file) {
  auto g = std::make_unique<CKGallery>();
  if (g->OpenFile(file.c_str(), 0) != 1) throw std::runtime_error("open");
  return g;
}

}  // namespace

TEST_F(GalleryOperationFaults, MoveOfAnItemLeavesItInOneOfItsPlaces) {
  stop_everywhere([](std::unique_ptr<CKGallery>& g, const std::string& file) {
    g = open(file);
    CKFolder* from = g->GetFolderByName("A");
    CKItem* src = from->GetItemByItemNumber(1);
    g->GetFolderByName("B")->AddItem(new CKItem(*src), 1);
    from->RemoveItem2(src->GetNumber(), 1);
    gallery::SaveGalleryAndNotify(g.get(), nullptr);
  });
}

TEST_F(GalleryOperationFaults, RemovedFolderIsWholeOrGone) {
  stop_everywhere([](std::unique_ptr<CKGallery>& g, const std::string& file) {
    g = open(file);
    CKFolder* f = g->GetFolderByName("A");
    f->RemoveSubFolder();
    f->DetachParent();
    f->SetDeleteFlag();
    delete f;
    gallery::SaveGalleryAndNotify(g.get(), nullptr);
  });
}

TEST_F(GalleryOperationFaults, RemovedItemIsWholeOrGone) {
  stop_everywhere([](std::unique_ptr<CKGallery>& g, const std::string& file) {
    g = open(file);
    g->GetFolderByName("B")->RemoveItem2(2, 1);
    gallery::SaveGalleryAndNotify(g.get(), nullptr);
  });
}

TEST_F(GalleryOperationFaults, CreateOverAFileLeavesTheOldOrTheNewGallery) {
  stop_everywhere([](std::unique_ptr<CKGallery>& g, const std::string& file) {
    g = std::make_unique<CKGallery>("New", kTrustUserFolder, 0xFFFFFFFF, 0);
    // The new gallery is there with its name and rights from the create's own commit.
    if (g->CreateFileA(file.c_str()) != 1) throw std::runtime_error("create");
  });
  const std::string file = (dir_ / "work.gal").string();
  CKGallery back;
  ASSERT_EQ(back.OpenFile(file.c_str(), 0), 1);
  EXPECT_EQ(back.GetFolderName(), "New");
  EXPECT_EQ(back.GetTrusty(), kTrustUserFolder);
  back.SetDeleteFlag();
}

TEST_F(GalleryOperationFaults, FolderMovedByCopyingKeepsItsItemsInOnePlace) {
  // The folder tree's move: a copy of the folder and its items under the new parent, the old one
  // removed, new storage numbers, then the save of the gallery.
  stop_everywhere([](std::unique_ptr<CKGallery>& g, const std::string& file) {
    g = open(file);
    CKFolder* source = g->GetFolderByName("A");
    source->EnumerateItems(0);
    auto* copy = new CKFolder(*source);
    copy->CopyItems(source);
    copy->CopyRecursive(source);
    g->GetFolderByName("B")->AddFolder(copy, 0);
    source->RemoveSubFolder();
    source->DetachParent();
    delete source;
    copy->ResetFolderStorageNumber();
    copy->RearrangeStorageNumber(copy->GetFileRoot());
    g->SetCurrentFolder(copy, 1);
    gallery::SaveGalleryAndNotify(g.get(), nullptr);
  });
  EXPECT_EQ(state_of((dir_ / "work.gal").string()).count("\\B\\A/A1"), 1u);
}
