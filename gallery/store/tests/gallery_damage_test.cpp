// Damaged gallery files: every kind of damage gives the failed load with its error record, and nothing is
// written back into the file, neither by the failed open nor when the objects go away.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "gallery/store/tests/gallery_fixture.h"
#include "gallery/store/ck_gallery_doc.h"
#include "gallery/store/gallery_archive.h"
#include "gallery/store/gallery_locks.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/test_support.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/named_mutex.h"

namespace fs = std::filesystem;
using gallery::GalleryArchive;
using platform::storage::CompoundFile;
using platform::storage::Status;

namespace {

std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

// A compound file whose tree stream holds exactly these bytes.
void write_gallery_with_tree(const std::string& path, const std::vector<std::uint8_t>& tree) {
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::create(path, file), Status::Ok);
  std::unique_ptr<platform::storage::Stream> s;
  ASSERT_EQ(file->root().create_stream("kTreasureTree", s), Status::Ok);
  ASSERT_EQ(s->write(tree), Status::Ok);
  std::unique_ptr<platform::storage::Storage> folder;
  ASSERT_EQ(file->root().create_storage("CKFolder 1", folder), Status::Ok);
  ASSERT_EQ(file->commit(), Status::Ok);
}

// A root record with one item, written by the archive, then cut or bent by the case.
std::vector<std::uint8_t> root_with_one_item() {
  CKGallery root("Root", 0, 0, 0);
  root.AddItem(new CKItem("i"), 1);
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  root.FirstSerialize(ar);
  return bytes;
}

class GalleryDamage : public GalleryTest {
 protected:
  void TearDown() override {
    GalleryTest::TearDown();
    gallery::g_fileMutexWaitMs = gallery::kFileMutexWaitMs;
  }

  // Opens the file, expects the failed load with the error record, and the file unchanged afterwards.
  void expect_failed_load_and_file_untouched(const std::string& file, const char* what) {
    const auto before = file_bytes(file);
    c32ResetDLLErrInfo();
    {
      CKGallery g;
      EXPECT_EQ(g.OpenFile(file.c_str(), 0), 0) << what;
      auto err = c32GetDLLErrInfo();
      ASSERT_TRUE(err.has_value()) << what;
      EXPECT_EQ(err->error, 4003);
      EXPECT_EQ(err->flag, 2);
      EXPECT_EQ(err->module, 1500);
      EXPECT_EQ(g.GetLinkPath(), "") << what;  // nothing can write the partial tree over the file
      gallery::SaveGalleryAndNotify(&g, nullptr);
    }  // destroyed without the delete flag
    EXPECT_EQ(file_bytes(file), before) << what;
  }
};

}  // namespace

TEST_F(GalleryDamage, BadTagsCountsAndTruncationsGiveTheFailedLoad) {
  const auto good = root_with_one_item();
  // Offsets in the root record: name (5), subject, description (1 each), 5 DWORDs, link (1), 2 DWORDs.
  const std::size_t container = 5 + 1 + 1 + 5 * 4 + 1 + 2 * 4;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> tree;
  };
  std::vector<Case> cases;
  auto bent = good;
  bent[container + 2] = 0x01, bent[container + 3] = 0x80;  // a class index never defined
  cases.push_back({"undefined class index", bent});
  bent = good;
  bent[container + 4] = 2;  // schema 2
  cases.push_back({"wrong schema", bent});
  bent = good;
  bent[container + 8] = 'X';  // "CKItem" becomes "XKItem"
  cases.push_back({"foreign class", bent});
  bent = good;
  bent[container] = 0xFF, bent[container + 1] = 0xFF;
  bent.insert(bent.begin() + static_cast<std::ptrdiff_t>(container) + 2, {0x00, 0x00, 0x00, 0x10});
  cases.push_back({"count beyond the data", bent});
  cases.push_back({"record cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 2)});
  // Folders nested beyond any real gallery: each record claims one sub-folder.
  std::vector<std::uint8_t> deep;
  auto ar = GalleryArchive::storing(deep, 0);
  for (const char* t : {"R", "", ""}) ar.write_text(t);
  for (std::uint32_t v : {0u, 0u, 0u, 0u, 1u}) ar.write_dword(v);
  ar.write_text("");
  ar.write_dword(0), ar.write_dword(0);
  for (int i = 0; i < 5000; ++i) {
    ar.write_count(1);
    ar.write_object_tag("CKFolder");
    ar.write_text("F");
    for (std::uint32_t v : {0u, 0u, 0u, 0u, 1u}) ar.write_dword(v);
    ar.write_text("");
    ar.write_dword(0), ar.write_dword(0);
  }
  cases.push_back({"folders nested too deeply", deep});

  for (const Case& c : cases) {
    const std::string file = path("damaged.gal");
    write_gallery_with_tree(file, c.tree);
    expect_failed_load_and_file_untouched(file, c.what);
  }
}

TEST_F(GalleryDamage, ChainLoopInTheFileGivesTheFailedLoad) {
  const std::string file = path("loop.gal");
  {
    CKGallery g("Loop", 0, 0, 0);
    ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
    g.AddFolder(new CKFolder("F", 0, 0, 0), 1);
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }
  auto bytes = file_bytes(file);
  ASSERT_GE(bytes.size(), 1536u);
  // Version 3: the directory's first sector points to itself in the first FAT sector.
  const std::uint32_t dir = get_u32(bytes, 0x30), fat = get_u32(bytes, 0x4C);
  put_u32(bytes, (std::size_t{fat} + 1) * 512 + std::size_t{dir} * 4, dir);
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  expect_failed_load_and_file_untouched(file, "directory chain loop");
}

TEST_F(GalleryDamage, LinkedFolderOfADamagedFileLoadsEmptyAndLeavesThatFileAlone) {
  const std::string inner = path("inner.gal"), outer = path("outer.gal");
  {
    CKGallery g("Outer", 0, 0, 0);
    ASSERT_EQ(g.CreateFileA(outer.c_str()), 1);
    auto* plain = new CKFolder("Plain", 0, 0, 0);
    g.AddFolder(plain, 1);
    auto* link = new CKFolder("Link", 0, 0, 0);
    plain->AddFolder(link, 0);
    link->GetLinkPath() = inner;  // the file does not exist yet: only the link is written
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }
  auto tree = root_with_one_item();
  tree.resize(tree.size() - 3);
  write_gallery_with_tree(inner, tree);
  const auto inner_before = file_bytes(inner);
  {
    CKGallery g;
    ASSERT_EQ(g.OpenFile(outer.c_str(), 0), 1);
    CKFolder* link = g.GetFolderByName("Plain")->GetFirstSubFolder();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsLinkUnloaded());
    EXPECT_EQ(link->GetLinkPath(), inner);
    EXPECT_EQ(link->GetItemArray()->size(), 0u);
    gallery::SaveGalleryAndNotify(&g, nullptr);
  }
  EXPECT_EQ(file_bytes(inner), inner_before);
}

TEST_F(GalleryDamage, WaitForABusyFileIsBoundedAndFails) {
  const std::string file = path("busy.gal");
  {
    CKGallery g("Busy", 0, 0, 0);
    ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
  }
  // One mutex per path text: the same text gives the same object, other letter case another one.
  EXPECT_EQ(gallery::GetGalleryFileMutex(file), gallery::GetGalleryFileMutex(file));
  EXPECT_NE(gallery::GetGalleryFileMutex("C:\\A\\b.gal"), gallery::GetGalleryFileMutex("C:\\A\\B.gal"));
  gallery::g_fileMutexWaitMs = 100;
  platform::win::NamedMutex other(file);  // another holder of the file's mutex, as another process would be
  ASSERT_TRUE(other.lock(0));
  CKGallery g;
  c32ResetDLLErrInfo();
  EXPECT_EQ(g.OpenFile(file.c_str(), 0), 0);
  EXPECT_TRUE(c32GetDLLErrInfo().has_value());
  other.unlock();
  EXPECT_EQ(g.OpenFile(file.c_str(), 0), 1);
  EXPECT_EQ(g.GetFolderName(), "Busy");
}

// The file itself held open by another program (reading its items' payloads, between two of its saves): an
// open waits for it as for the mutex, and when the wait ends it names who held the file.
TEST_F(GalleryDamage, AnOpenWaitsForAShortHoldOfTheFileAndNamesALongOne) {
  const std::string file = path("held.gal");
  {
    CKGallery g("Held", 0, 0, 0);
    ASSERT_EQ(g.CreateFileA(file.c_str()), 1);
  }
  gallery::g_fileMutexWaitMs = 2000;
  auto hold = gallery::ShareExclusiveHold::acquire(file);
  ASSERT_NE(hold, nullptr);
  std::thread letting_go([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    hold.reset();
  });
  CKGallery g;
  EXPECT_EQ(g.OpenFile(file.c_str(), 0), 1);
  letting_go.join();

  gallery::g_fileMutexWaitMs = 100;
  hold = gallery::ShareExclusiveHold::acquire(file);
  ASSERT_NE(hold, nullptr);
  CKGallery again;
  c32ResetDLLErrInfo();
  EXPECT_EQ(again.OpenFile(file.c_str(), 0), 0);
  ASSERT_TRUE(c32GetDLLErrInfo().has_value());
  EXPECT_EQ(c32GetDLLErrInfo()->text,
            "gallery file is busy: " + file + " (held by process " + std::to_string(::getpid()) + ")");
}
