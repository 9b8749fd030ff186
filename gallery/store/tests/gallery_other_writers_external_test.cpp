// A gallery laid out by other compound-file writers (libgsf's gsf, Perl's OLE::Storage_Lite, whose mini
// stream chain runs on into the next stream) opens, its items read back whole, and it takes our saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gallery/store/ck_gallery_doc.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;
using platform::storage::CompoundFile;
using platform::storage::ElementType;
using platform::storage::Status;
using platform::storage::Storage;
using platform::storage::Stream;

namespace {

// Bytes that do not compress, so that a large payload's stream is a regular one, not in the mini stream.
std::vector<std::uint8_t> payload(std::size_t size) {
  std::vector<std::uint8_t> bb(size);
  std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(size);
  for (auto& b : bb) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<std::uint8_t>(x);
  }
  return bb;
}

CKItem* make_item(const std::string& name, std::size_t size) {
  auto* item = new CKItem(name);
  item->SetItemType(4);
  item->ChangeBlackBox(gallery::PayloadBlock::adopt_vector(payload(size)).release(), static_cast<unsigned>(size));
  return item;
}

// Every stream of a storage as a file below `dir`, storages as folders.
void unpack(Storage& storage, const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& e : storage.elements()) {
    if (e.type == ElementType::Storage) {
      std::unique_ptr<Storage> sub;
      ASSERT_EQ(storage.open_storage(e.name, sub), Status::Ok);
      unpack(*sub, dir / e.name);
    } else {
      std::unique_ptr<Stream> s;
      ASSERT_EQ(storage.open_stream(e.name, s), Status::Ok);
      std::vector<std::uint8_t> bytes;
      ASSERT_EQ(s->read_all(bytes), Status::Ok);
      std::ofstream(dir / e.name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
  }
}

}  // namespace

TEST(GalleryOtherWriters, GalleryWrittenByOtherWritersOpensAndTakesOurSaves) {
  const fs::path dir = kx::testing::fresh_output_dir("dir");
  kx::testing::ScopedSettingsRoot settings(dir / "settings");
  auto doc = std::make_unique<CKGalleryDoc>();
  const std::string ours = (dir / "ours.gal").string();
  const std::size_t sizes[] = {100, 3000, 9000};  // in the mini stream and in whole sectors
  {
    CKGallery g("Made here", kTrustUserFolder, 0xFFFFFFFF, 0);
    ASSERT_EQ(g.CreateFileA(ours.c_str()), 1);
    auto* f = new CKFolder("F", kTrustUserFolder, 0xFFFFFFFF, 0);
    g.AddFolder(f, 1);
    for (std::size_t i = 0; i < std::size(sizes); ++i) f->AddItem(make_item("i" + std::to_string(i), sizes[i]), 1);
    ASSERT_EQ(g.SaveFile(), 1);
    g.SetDeleteFlag();
  }
  {
    std::unique_ptr<CompoundFile> cf;
    ASSERT_EQ(CompoundFile::open_read_only(ours, cf), Status::Ok);
    unpack(cf->root(), dir / "parts");
  }
  const std::string perl_writer = std::string(KX_SOURCE_DIR) + "/gallery/store/tests/storage_lite_pack.pl";
  for (const std::string writer : {"gsf", "perl"}) {
    SCOPED_TRACE(writer);
    const std::string theirs = (dir / (writer + ".gal")).string();
    std::vector<std::string> args{"perl", perl_writer, theirs, (dir / "parts").string()};
    if (writer == "gsf") {
      args = {"gsf", "createole", theirs};
      for (const auto& e : fs::directory_iterator(dir / "parts")) args.push_back(e.path().string());
    }
    auto made = kx::testing::run(args);
    ASSERT_EQ(made.status, 0) << made.output;

    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      CKGallery g;
      ASSERT_EQ(g.OpenFile(theirs.c_str(), 0), 1);
      EXPECT_EQ(g.GetFolderName(), "Made here");
      CKFolder* f = g.GetFolderByName("F");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(f->GetItemArray()->size(), std::size(sizes) + round);
      for (std::size_t i = 0; i < std::size(sizes); ++i) {
        CKItem* item = f->GetItemArray()->at(i);
        ASSERT_EQ(item->TryLoadBB(), 1);
        ASSERT_EQ(item->GetBlackBoxSize(), sizes[i]);
        EXPECT_EQ(std::vector<std::uint8_t>(item->GetBlackBox(), item->GetBlackBox() + sizes[i]), payload(sizes[i]));
      }
      if (round == 0) {
        f->AddItem(make_item("added", 500), 1);
        ASSERT_EQ(g.SaveFile(), 1);
      }
      g.SetDeleteFlag();
    }
    // And gsf still reads it after our commit.
    auto list = kx::testing::run({"gsf", "list", theirs});
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("kTreasureTree"), std::string::npos) << list.output;
  }
  doc.reset();
}
