// Links in a gallery tree are outside input: a relative one names a file beside the gallery (never beside
// the working folder), a file that is not a gallery is never written through one, and a link in clipboard
// or drag data only ever reads its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "gallery/store/tests/gallery_fixture.h"
#include "gallery/store/ck_gallery_doc.h"
#include "gallery/store/gallery_archive.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string sha256(const fs::path& file) {
  auto r = kx::testing::run({"sha256sum", file.string()});
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output.substr(0, 64);
}

void make_gallery(const fs::path& file, const std::string& name, const std::string& item) {
  CKGallery g(name, kTrustUserFolder, 0xFFFFFFFF, 0);
  ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
  auto* f = new CKFolder("F", kTrustUserFolder, 0xFFFFFFFF, 0);
  g.AddFolder(f, 1);
  f->AddItem(new CKItem(item), 1);
  g.SaveFile();
}

// A compound file of another program: no gallery tree in it.
void make_foreign(const fs::path& file) {
  std::unique_ptr<platform::storage::CompoundFile> cf;
  ASSERT_EQ(platform::storage::CompoundFile::create(file, cf), platform::storage::Status::Ok);
  std::unique_ptr<platform::storage::Stream> s;
  ASSERT_EQ(cf->root().create_stream("Contents", s), platform::storage::Status::Ok);
  ASSERT_EQ(s->write(std::vector<std::uint8_t>(3000, 7)), platform::storage::Status::Ok);
  ASSERT_EQ(cf->commit(), platform::storage::Status::Ok);
}

class GalleryLinks : public GalleryTest {
 protected:
  void SetUp() override {
    GalleryTest::SetUp();
    for (const char* sub : {"g", "cwd", "other"}) fs::create_directories(dir_ / sub);
    old_cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    GalleryTest::TearDown();
  }
  fs::path old_cwd_;
};

}  // namespace

TEST_F(GalleryLinks, CraftedLinksChangeNoOtherFile) {
  make_gallery(dir_ / "g" / "sibling.gal", "Sibling", "real");
  make_gallery(dir_ / "cwd" / "sibling.gal", "Decoy", "decoy");  // what the working folder would give
  make_gallery(dir_ / "other" / "far.gal", "Far", "far");
  make_foreign(dir_ / "foreign.cfb");
  make_foreign(dir_ / "other" / "foreign.cfb");
  const fs::path main = dir_ / "g" / "main.gal";
  {
    CKGallery g("Main", kTrustUserFolder, 0xFFFFFFFF, 0);
    ASSERT_EQ(g.CreateFileA(main.c_str()), 1);
    auto* plain = new CKFolder("Plain", kTrustUserFolder, 0xFFFFFFFF, 0);
    g.AddFolder(plain, 1);
    const std::pair<const char*, std::string> links[] = {
        {"Up", "../foreign.cfb"},
        {"Absolute", (dir_ / "other" / "foreign.cfb").string()},
        {"Far", (dir_ / "other" / "far.gal").string()},
        {"Beside", "sibling.gal"},
    };
    for (const auto& [name, link] : links) {
      auto* f = new CKFolder(name, kTrustUserFolder, 0xFFFFFFFF, 0);
      plain->AddFolder(f, 0);
      f->GetLinkPath() = link;
    }
    ASSERT_EQ(g.SaveFile(), 1);
    // Saving the links wrote nothing through them: none is a gallery this process read.
    EXPECT_EQ(CKGalleryDoc::TakeSaveConflicts().size(), 3u);
    g.SetDeleteFlag();
  }
  const fs::path others[] = {dir_ / "foreign.cfb", dir_ / "other" / "foreign.cfb", dir_ / "other" / "far.gal",
                             dir_ / "g" / "sibling.gal", dir_ / "cwd" / "sibling.gal"};
  std::vector<std::string> before;
  for (const auto& f : others) before.push_back(sha256(f));

  fs::current_path(dir_ / "cwd");
  {
    CKGallery g;
    ASSERT_EQ(g.OpenFile(main.c_str(), 0), 1);
    CKFolder* plain = g.GetFolderByName("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->GetFolderByName("Up")->IsLinkUnloaded());
    EXPECT_TRUE(plain->GetFolderByName("Absolute")->IsLinkUnloaded());
    // The relative link is the gallery's neighbour, not the working folder's.
    CKFolder* beside = plain->GetFolderByName("Sibling");  // named by the linked file's root
    ASSERT_FALSE(beside->IsLinkUnloaded());
    ASSERT_NE(beside->GetFolderByName("F"), nullptr);
    CKItem* item = beside->GetFolderByName("F")->GetItemArray()->at(0);
    ASSERT_EQ(item->TryLoadBB(), 1);
    EXPECT_EQ(item->GetItemName(), "real");
    // A change to the gallery itself: it is saved, and the links with it.
    plain->AddItem(new CKItem("new"), 1);
    ASSERT_EQ(g.SaveFile(), 1);
  }
  for (std::size_t i = 0; i < std::size(others); ++i) EXPECT_EQ(sha256(others[i]), before[i]) << others[i];
  // The links are written back as they were given.
  CKGallery again;
  ASSERT_EQ(again.OpenFile(main.c_str(), 0), 1);
  EXPECT_EQ(again.GetFolderByName("Plain")->GetItemArray()->size(), 1u);
  again.SetDeleteFlag();
}

TEST_F(GalleryLinks, ClipboardLinksOnlyReadTheirFile) {
  const fs::path linked = dir_ / "other" / "far.gal";
  make_gallery(linked, "Far", "far");
  const std::string before = sha256(linked);
  for (int mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    std::vector<std::uint8_t> bytes;
    {
      CKFolder source("Copied", kTrustUserFolder, 0xFFFFFFFF, 0);
      auto* f = new CKFolder("Link", kTrustUserFolder, 0xFFFFFFFF, 0);
      source.AddFolder(f, 0);
      f->GetLinkPath() = linked.string();
      f->SetDeleteFlag();
      auto ar = gallery::GalleryArchive::storing(bytes, mode);
      source.FirstSerialize(ar);
      source.SetDeleteFlag();
    }
    {
      CKFolder pasted;
      auto ar = gallery::GalleryArchive::loading(bytes, mode);
      pasted.FirstSerialize(ar);
      CKFolder* link = pasted.GetFolderByName("Far");  // the linked file's root names it
      ASSERT_NE(link, nullptr);
      EXPECT_TRUE(link->IsLinkReadOnly());
      ASSERT_NE(link->GetFolderByName("F"), nullptr);  // it was read
      link->GetFolderByName("F")->AddItem(new CKItem("pasted"), 1);
      EXPECT_EQ(link->SaveFile(), 0);
    }
    EXPECT_EQ(sha256(linked), before);
  }
}

// Items added, copied and moved into a folder that links to another gallery file keep every field: its
// items' streams live in that file, whose root had no storage for them.
TEST_F(GalleryLinks, ItemsGoingIntoALinkedFolderKeepEveryField) {
  const fs::path main = dir_ / "g" / "main.gal", linked = dir_ / "g" / "linked.gal";
  {
    CKGallery l("Linked", kTrustUserFolder, 0xFFFFFFFF, 0);
    ASSERT_EQ(l.CreateFileA(linked.c_str()), 1);
    l.SetDeleteFlag();
  }
  {
    CKGallery g("Main", kTrustUserFolder, 0xFFFFFFFF, 0);
    ASSERT_EQ(g.CreateFileA(main.c_str()), 1);
    ASSERT_EQ(g.OpenOrCreateSubFolder({"A", "B"}, 0, kTrustUserFolder, 0xFFFFFFFF, DWORD{0}), 1);
    ASSERT_EQ(g.GetSubFolder({"A", "B"}, 0)->LinkFile(linked.c_str()), 1);
    ASSERT_EQ(g.OpenOrCreateSubFolder({"Plain"}, 0, kTrustUserFolder, 0xFFFFFFFF, DWORD{0}), 1);
    for (const char* name : {"copied", "moved"}) {
      auto* item = new CKItem(name);
      item->SetItemType(2);
      item->GetDescription() = std::string("from Plain: ") + name;
      g.GetSubFolder({"Plain"}, 0)->AddItem(item, 1);
    }
    ASSERT_EQ(g.SaveFile(), 1);
    g.SetDeleteFlag();
  }
  {
    CKGallery g;
    ASSERT_EQ(g.OpenFile(main.c_str(), 0), 1);
    const FolderPathParts into = {"A", "B", "Linked"};
    auto* added = new CKItem("xx");
    added->SetItemType(1);
    added->GetDescription() = "added";
    ASSERT_EQ(g.OpenOrCreateSubFolder(into, 0, added), 1);
    gallery::SaveGalleryAndNotify(&g, added->GetParentFolder());
    CKFolder* plain = g.GetSubFolder({"Plain"}, 0);
    for (CKItem* src : std::vector<CKItem*>(*plain->GetItemArray())) {
      ASSERT_EQ(src->TryLoadBB(), 1);
      auto* copy = new CKItem(*src);
      ASSERT_EQ(g.OpenOrCreateSubFolder(into, 0, copy), 1);
      if (src->GetItemName() == "moved") plain->RemoveItem2(src->GetNumber(), 1);
    }
    gallery::SaveGalleryAndNotify(&g, nullptr);
    g.SetDeleteFlag();
  }
  const std::map<std::string, std::pair<DWORD, std::string>> want = {
      {"xx", {1, "added"}}, {"copied", {2, "from Plain: copied"}}, {"moved", {2, "from Plain: moved"}}};
  auto expect_items = [&](CKFolder* f) {
    ASSERT_NE(f, nullptr);
    std::map<std::string, std::pair<DWORD, std::string>> got;
    for (CKItem* item : *f->GetItemArray()) {
      EXPECT_EQ(item->TryLoadBB(), 1);
      got[item->GetItemName()] = {item->GetItemType(), item->GetDescription()};
    }
    EXPECT_EQ(got, want);
  };
  {
    SCOPED_TRACE("through the gallery that links it");
    CKGallery g;
    ASSERT_EQ(g.OpenFile(main.c_str(), 0), 1);
    expect_items(g.GetSubFolder({"A", "B", "Linked"}, 0));
    EXPECT_EQ(g.GetSubFolder({"Plain"}, 0)->GetItemArray()->size(), 1u);
    g.SetDeleteFlag();
  }
  {
    SCOPED_TRACE("the linked file itself");
    CKGallery l;
    ASSERT_EQ(l.OpenFile(linked.c_str(), 0), 1);
    expect_items(&l);
    l.SetDeleteFlag();
  }
}
