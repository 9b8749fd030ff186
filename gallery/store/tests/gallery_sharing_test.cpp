// Two holders of one gallery file (as two processes would be): each save takes in what the other
// committed, new items get numbers of their own, a receiver's unsaved changes survive an announcement,
// and what cannot stand together keeps the other's change and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "gallery/store/tests/gallery_fixture.h"
#include "gallery/store/ck_gallery_doc.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;

namespace {

class GallerySharing : public GalleryTest {
 protected:
  void SetUp() override {
    GalleryTest::SetUp();
    file_ = (dir_ / "shared.gal").string();
    CKGallery g("Shared", kTrustUserFolder, 0xFFFFFFFF, 0);
    ASSERT_EQ(g.CreateFileA(file_.c_str()), 1);
    auto* f = new CKFolder("F", kTrustUserFolder, 0xFFFFFFFF, 0);
    g.AddFolder(f, 1);
    f->AddItem(new CKItem("first"), 1);
    ASSERT_EQ(g.SaveFile(), 1);
  }
  std::unique_ptr<CKGallery> open() {
    auto g = std::make_unique<CKGallery>();
    EXPECT_EQ(g->OpenFile(file_.c_str(), 0), 1);
    return g;
  }
  std::set<std::string> names(const std::string& folder) {
    auto g = open();
    std::set<std::string> out;
    if (CKFolder* f = g->GetFolderByName(folder))
      for (CKItem* item : *f->GetItemArray()) {
        item->TryLoadBB();
        out.insert(item->GetItemName() + "#" + std::to_string(item->GetNumber()));
      }
    g->SetDeleteFlag();
    return out;
  }
  std::string file_;
};

}  // namespace

TEST_F(GallerySharing, TwoAddsToOneFolderBothStayWithNumbersOfTheirOwn) {
  auto a = open(), b = open();
  a->GetFolderByName("F")->AddItem(new CKItem("from a"), 1);
  b->GetFolderByName("F")->AddItem(new CKItem("from b"), 1);
  b->AddFolder(new CKFolder("New in b", kTrustUserFolder, 0xFFFFFFFF, 0), 1);
  a->AddFolder(new CKFolder("New in a", kTrustUserFolder, 0xFFFFFFFF, 0), 1);
  EXPECT_EQ(a->SaveFile(), 1);
  EXPECT_EQ(b->SaveFile(), 1);
  EXPECT_EQ(names("F"), (std::set<std::string>{"first#0", "from a#1", "from b#2"}));
  auto g = open();
  ASSERT_NE(g->GetFolderByName("New in a"), nullptr);
  ASSERT_NE(g->GetFolderByName("New in b"), nullptr);
  EXPECT_NE(g->GetFolderByName("New in a")->GetStorageNumber(), g->GetFolderByName("New in b")->GetStorageNumber());
  g->SetDeleteFlag();
  // Saving again with nothing changed writes nothing; ending writes nothing either.
  const auto time = fs::last_write_time(file_);
  EXPECT_EQ(a->SaveFile(), 0);
  EXPECT_EQ(b->SaveFile(), 0);
  a.reset();
  b.reset();
  EXPECT_EQ(fs::last_write_time(file_), time);
  EXPECT_TRUE(CKGalleryDoc::TakeSaveConflicts().empty());
}

TEST_F(GallerySharing, ChangesThatCannotBothStandKeepTheOthers) {
  auto a = open(), b = open();
  a->GetFolderByName("F")->GetFolderName() = "named by a";
  ASSERT_EQ(a->SaveFile(), 1);
  b->GetFolderByName("F")->GetFolderName() = "named by b";
  // The other's name stands, and nothing of b's is left to write.
  ASSERT_EQ(b->SaveFile(), 0);
  EXPECT_EQ(b->GetFirstSubFolder()->GetFolderName(), "named by a");
  const auto conflicts = CKGalleryDoc::TakeSaveConflicts();
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_NE(conflicts[0].find("name of folder \\named by b was changed by another program too; its change is kept"),
            std::string::npos)
      << conflicts[0];
}

TEST_F(GallerySharing, AnAnnouncementDoesNotDropAReceiversUnsavedChanges) {
  CKGallery* mine = doc_->OpenOrCreateGallery("unused");
  ASSERT_EQ(mine->OpenFile(file_.c_str(), 0), 1);
  mine->GetFolderByName("F")->AddItem(new CKItem("pending here"), 1);
  {
    auto other = open();
    other->GetFolderByName("F")->AddItem(new CKItem("saved there"), 1);
    ASSERT_EQ(other->SaveFile(), 1);
  }
  doc_->TryReloadGallery(file_, 0);
  EXPECT_EQ(names("F"), (std::set<std::string>{"first#0", "saved there#1", "pending here#2"}));
  EXPECT_EQ(mine->GetFolderByName("F")->GetItemArray()->size(), 3u);
}
