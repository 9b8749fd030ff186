#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "gallery/galwin.h"
#include "gallery/treasure/treasure_api.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/module_services.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;

namespace {

class GalwinFlat : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kx::testing::output_path("dir");
    fs::remove_all(dir_);
    settings_.emplace(dir_ / "settings");
    // Announcements and file locks of this test stay among its own files.
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    runtime_.emplace("XDG_RUNTIME_DIR", (dir_ / "run").string());
    CreateGalleryDoc();
  }
  void TearDown() override { delete GetGalleryDoc(); }
  std::optional<kx::testing::ScopedSettingsRoot> settings_;
  std::optional<kx::testing::ScopedEnv> runtime_;
  std::string path(const char* name) { return (dir_ / name).string(); }
  fs::path dir_;
};

struct RecordingView : GalleryView {
  std::vector<long> hints;
  void OnUpdate(long hint, std::intptr_t) override { hints.push_back(hint); }
};

}  // namespace

TEST_F(GalwinFlat, PathsAreSplitAtBackslashesAndFoldersCreatedOnTheWay) {
  DWORD g = CreateGallery("G", path("g.gal").c_str(), 0xFFFFFFFF, kTrustUserFolder, 0);
  ASSERT_NE(g, 0u);
  auto* item = new CKItem("pic");
  item->SetItemType(4);
  ASSERT_EQ(AddItem(g, "\\A\\\\B\\", item), 1);
  CKFolder* b = FindFolderByPath(g, "A\\B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(item->GetParentFolder(), b);
  CKItem stays_mine("x");
  EXPECT_EQ(AddItem(g, "\\\\", &stays_mine), 0);  // no part: the item stays the caller's
  EXPECT_EQ(DeleteItemEx(g, "C\\D", 77), 0);
  EXPECT_NE(FindFolderByPath(g, "C\\D"), nullptr);
  EXPECT_EQ(AddItem(0, "A", item), 0);

  // The walk visits every folder once and ends on the root.
  std::vector<std::string> seen;
  CKFolder* root = GalleryFromHandle(g);
  for (CKFolder* f = GetFirstFolder(g); f != nullptr && f != root; f = GetNextFolder(g, f))
    seen.push_back(f->GetFolderName());
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D"}));

  // Reopened from the file, the item is where it was put.
  ASSERT_EQ(CreateFolder(g, "E", 0, 0, 0), 1);
  UpdateGallery(g);
  DWORD again = LoadGallery(path("g.gal").c_str());
  ASSERT_NE(again, 0u);
  CKFolder* b2 = FindFolderByPath(again, "A\\B");
  ASSERT_NE(b2, nullptr);
  ASSERT_EQ(b2->GetItemArray()->size(), 1u);
  EXPECT_EQ(b2->GetItemArray()->front()->GetNumber(), 0u);
  EXPECT_NE(FindFolderByPath(again, "E"), nullptr);
}

TEST_F(GalwinFlat, DocumentGalleriesAndHints) {
  CKGalleryDoc* doc = GetGalleryDoc();
  RecordingView view;
  doc->AddView(&view);
  CKGallery* a = doc->OpenOrCreateGallery("one");
  EXPECT_EQ(doc->OpenOrCreateGallery("one"), a);
  doc->OpenOrCreateGallery("two");
  doc->OpenOrCreateGallery("three");
  EXPECT_EQ(doc->galleries().size(), 3u);
  EXPECT_EQ(doc->ChangeGallery(5, 0), 0);
  EXPECT_EQ(doc->GetCurrentGallery(), nullptr);
  EXPECT_EQ(doc->ChangeGallery(1, 1), 1);
  EXPECT_EQ(view.hints, (std::vector<long>{kHintGalleryActivated}));
  DWORD h = HandleOfGallery(doc->galleries()[2]);
  EXPECT_EQ(ReloadGallery(h), 1);  // not current: nothing happens
  EXPECT_EQ(view.hints.size(), 1u);
  EXPECT_EQ(SetCurrentGallery(h, nullptr), 1);
  EXPECT_EQ(view.hints.back(), kHintCurrentGallerySet);
  EXPECT_EQ(ReloadGallery(h), 1);
  EXPECT_EQ(view.hints.back(), kHintRedraw);
  doc->RemoveView(&view);
  // The document registers the three built-in keys; the host's first key is 3.
  EXPECT_EQ(AddKey("Size"), 3);
  EXPECT_EQ(AddKey("Size"), -1);
}

TEST_F(GalwinFlat, FileSizesAndFileTypeFilters) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {{0, "0 octets"},
               {999, "999 octets"},
               {1234, "1,234 octets"},
               {101376, "101,376 octets"},
               {101377, "99 Ko"},
               {1234567ull * 1024, "1,234,567 Ko"},
               {1000 * 1024 + 5, "1,000 Ko"}};
  for (const Case& c : cases) EXPECT_EQ(FormatFileSize(c.bytes), c.text) << c.bytes;

  RegisterFileType(0x1, "Pictures|*.bmp|");
  RegisterFileType(0x4, "Clips|*.avi|");
  CKFolder f("F", 0, 0x5, 0);
  std::string filter;
  EXPECT_EQ(BuildFileTypeFilter(&f, filter), 2);
  EXPECT_EQ(filter, "Pictures|*.bmp|Clips|*.avi|");
  EXPECT_EQ(RegisterFileType(0, "x"), 0);
}

TEST_F(GalwinFlat, LibraryGalleryIsCreatedWhenMissingWithItsDefaultPath) {
  std::string lib = GetLibraryPath();
  EXPECT_EQ(fs::path(lib).filename(), "library.gal");
  EXPECT_EQ(GetLibraryFolderName(), "\\Biblioth\u00e8que");
  auto* item = new CKItem("song");
  item->SetItemType(0x2000);
  CKItem* items[] = {item};
  ASSERT_EQ(AddItemsToLibrary2(items, 1, "Music"), 1);
  // An item the library cannot take (a name its code page cannot hold) is deleted, and the call says so;
  // the others are added.
  CKItem* mixed[] = {new CKItem("also"), new CKItem("\u6771")};
  EXPECT_EQ(AddItemsToLibrary2(mixed, 2, "Music"), 0);
  DWORD g = LoadLibraryGallery();
  ASSERT_NE(g, 0u);
  EXPECT_EQ(GalleryFromHandle(g)->GetFolderName(), "Biblioth\u00e8que");
  EXPECT_EQ(GalleryFromHandle(g)->GetTrusty(), kTrustLibraryRoot);
  CKFolder* music = FindFolderByPath(g, "Music");
  ASSERT_NE(music, nullptr);
  ASSERT_EQ(music->GetItemArray()->size(), 2u);
  char out[256] = "untouched";
  ASSERT_EQ(GenerateFolderPath(music, out), 1);
  EXPECT_STREQ(out, "\\Biblioth\u00e8que\\Music");
  CKFolder other("Other", 0, 0, 0);
  std::strcpy(out, "untouched");
  EXPECT_EQ(GenerateFolderPath(&other, out), 0);
  EXPECT_STREQ(out, "untouched");
  ReleaseLibraryGallery(g);

  // A read-only library is the user's: it is neither opened for changes nor created again over itself.
  const auto size = fs::file_size(lib);
  const auto time = fs::last_write_time(lib);
  fs::permissions(lib, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(LoadLibraryGallery(), 0u);
  CKItem* more[] = {new CKItem("more")};
  EXPECT_EQ(AddItemsToLibrary2(more, 1, "Music"), 0);
  EXPECT_EQ(fs::file_size(lib), size);
  EXPECT_EQ(fs::last_write_time(lib), time);
  fs::permissions(lib, fs::perms::owner_write, fs::perm_options::add);
}

TEST(GalwinEntryPoints, TheDocumentIsMadeOnceAndTheHeaderReaderIsBoundByOrdinal108) {
  EXPECT_EQ(CreateGalleryDoc(), 1);
  CKGalleryDoc* doc = GetGalleryDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(CreateGalleryDoc(), 1);
  EXPECT_EQ(GetGalleryDoc(), doc);
  delete doc;

  HMODULE m = platform::win::LoadLibraryA("libgalwin.so");
  ASSERT_NE(m, nullptr);
  using HeaderFn = int (*)(CKFolder*, const unsigned char*, std::size_t);
  auto by_ordinal = reinterpret_cast<HeaderFn>(platform::win::GetProcAddressOrdinal(m, 108));
  EXPECT_EQ(by_ordinal, static_cast<HeaderFn>(&GetClipBoardDataHeader));
  ASSERT_NE(by_ordinal, nullptr);
  CKFolder folder;
  EXPECT_EQ(by_ordinal(&folder, nullptr, 0), 0);  // no data: nothing read
  platform::win::FreeLibrary(m);
}

// An add whose save fails (here the file was made read-only meanwhile) is taken back: the item is the
// caller's again as it was handed over, the folders made for it are gone, the host's error record says
// why, and no later save writes any of it.
TEST_F(GalwinFlat, AnAddWhoseSaveFailsLeavesNothingBehind) {
  const std::string file = path("ro.gal");
  DWORD g = CreateGallery("G", file.c_str(), 0xFFFFFFFF, kTrustUserFolder, 0);
  ASSERT_NE(g, 0u);
  ASSERT_EQ(CreateFolder(g, "A", 0x1, kTrustUserFolder, 0), 1);  // an add of type 4 would widen it
  UpdateGallery(g);
  CKFolder* a = FindFolderByPath(g, "A");
  const DWORD adopt = a->GetAdopt(), next = a->GetNextItemNumber();
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  struct Case {
    const char* path;
    DWORD type;
  } cases[] = {{"A", 4}, {"A\\New\\Deeper", 4}};
  for (const Case& c : cases) {
    auto* item = new CKItem("refused");
    item->SetItemType(c.type);
    item->GetItemId() = 42;
    c32ResetDLLErrInfo();
    EXPECT_EQ(AddItem(g, c.path, item), 0) << c.path;
    EXPECT_EQ(item->GetParentFolder(), nullptr) << c.path;
    EXPECT_EQ(item->GetItemId(), 42) << c.path;
    delete item;  // still the caller's
    auto record = c32GetDLLErrInfo();
    ASSERT_TRUE(record.has_value()) << c.path;
    EXPECT_NE(record->text.find("cannot write gallery file " + file + ": the file is read-only"), std::string::npos)
        << record->text;
    EXPECT_TRUE(a->GetItemArray()->empty()) << c.path;
    EXPECT_EQ(a->GetAdopt(), adopt) << c.path;
    EXPECT_EQ(a->GetNextItemNumber(), next) << c.path;
    EXPECT_EQ(FindFolderByPath(g, "A\\New"), nullptr) << c.path;
  }
  // Writable again: a save finds nothing to write, and the file has no trace of the adds.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  const auto before = fs::last_write_time(file);
  UpdateGallery(g);
  EXPECT_EQ(fs::last_write_time(file), before);
  DWORD again = LoadGallery(file.c_str());
  ASSERT_NE(again, 0u);
  EXPECT_TRUE(FindFolderByPath(again, "A")->GetItemArray()->empty());
  EXPECT_EQ(FindFolderByPath(again, "A\\New"), nullptr);
}

// Texts are stored in the code page: a function handed one with a character outside it refuses it, and the
// file keeps nothing changed ("?" for the character).
TEST_F(GalwinFlat, TextsOutsideTheCodePageAreRefusedWhereTheyComeIn) {
  const std::string east = "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC";  // Zoë 東京 €
  EXPECT_EQ(CreateGallery(east.c_str(), path("refused.gal").c_str(), 0xFFFFFFFF, kTrustUserFolder, 0), 0u);
  EXPECT_EQ(CreateGalleryFile(east.c_str(), path("refused.gal").c_str(), 0xFFFFFFFF, kTrustUserFolder, 0), 0);
  DWORD g = CreateGallery("Zo\xC3\xAB \xE2\x82\xAC", path("g.gal").c_str(), 0xFFFFFFFF, kTrustUserFolder, 0);
  ASSERT_NE(g, 0u);
  EXPECT_EQ(CreateFolder(g, ("A\\" + east).c_str()), 0);
  EXPECT_EQ(FindFolderByPath(g, "A"), nullptr);  // nothing made on the way

  using Field = std::string& (CKItem::*)();
  for (Field field : {&CKItem::GetItemName, &CKItem::GetDescription, &CKItem::GetAnnotation, &CKItem::GetFileName}) {
    CKItem stays_mine("pic");
    stays_mine.SetItemType(4);
    (stays_mine.*field)() = east;
    EXPECT_EQ(AddItem(g, "A", &stays_mine), 0);
    EXPECT_EQ(AddItemEx(g, "A", &stays_mine), 0);
    EXPECT_EQ(stays_mine.GetParentFolder(), nullptr);
  }
  CKItem in_path("pic");
  EXPECT_EQ(AddItem(g, east.c_str(), &in_path), 0);

  // What the code page holds is taken and comes back as it was given.
  auto* item = new CKItem("Zo\xC3\xAB");
  item->SetItemType(4);
  item->GetDescription() = "\xE2\x82\xAC 5";
  ASSERT_EQ(AddItem(g, "A", item), 1);
  UpdateGallery(g);
  DWORD again = LoadGallery(path("g.gal").c_str());
  ASSERT_NE(again, 0u);
  EXPECT_EQ(GalleryFromHandle(again)->GetFolderName(), "Zo\xC3\xAB \xE2\x82\xAC");
  CKItem* back = FindFolderByPath(again, "A")->GetItemArray()->front();
  back->TryLoadBB();
  EXPECT_EQ(back->GetItemName(), "Zo\xC3\xAB");
  EXPECT_EQ(back->GetDescription(), "\xE2\x82\xAC 5");
  EXPECT_EQ(FindFolderByPath(again, "A")->GetItemArray()->size(), 1u);
  GalleryFromHandle(again)->CloseStorage(1);  // reading the item left the file open
}
