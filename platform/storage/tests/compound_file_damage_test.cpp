// Damaged files: every inconsistency gives a clear status, never a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <functional>

#include "cfb_fixture.h"
#include "platform/core/byte_codec.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/test_support.h"

using namespace platform::storage;
using namespace cfbtest;
using platform::core::load_le32;
using platform::core::store_le32;

namespace {

// A small file with known places: header, FAT in sector 0 of a one-FAT-sector file.
Bytes base_image() {
  auto path = kx::testing::output_path("base.cfb");
  Tree t{{"Contents", pattern(1836, 1)}, {"Big", pattern(9000, 2)}, {"Sub/Leaf", pattern(100, 3)}};
  EXPECT_EQ(write_tree(path, t), Status::Ok);
  return read_file(path);
}

std::uint32_t fat_sector(const Bytes& img) { return load_le32(&img[76]); }
std::uint8_t* sector(Bytes& img, std::uint32_t s) { return &img[512 * (std::size_t(s) + 1)]; }
std::uint32_t dir_sector(const Bytes& img) { return load_le32(&img[48]); }
std::uint8_t* dir_entry(Bytes& img, int i) { return sector(img, dir_sector(img)) + 128 * i; }
int find_entry(Bytes& img, char16_t first) {
  for (int i = 0; i < 4; ++i)
    if (dir_entry(img, i)[0] == first) return i;
  return -1;
}

Status open_image(const Bytes& img) {
  std::unique_ptr<CompoundFile> file;
  Status st = CompoundFile::open_bytes(img, file);
  if (st != Status::Ok) return st;
  Tree t;
  return read_tree(*file, t);
}

}  // namespace

TEST(CompoundFileDamage, InconsistentFilesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    Status expected;
  };
  const Case cases[] = {
      {"too short", [](Bytes& b) { b.resize(100); }, Status::NotCompoundFile},
      {"bad signature", [](Bytes& b) { b[0] = 0; }, Status::NotCompoundFile},
      {"bad byte order", [](Bytes& b) { b[28] = 0; }, Status::Corrupt},
      {"version 4 with 512-byte sectors", [](Bytes& b) { b[26] = 4; }, Status::Corrupt},
      {"bad mini cutoff", [](Bytes& b) { store_le32(&b[56], 100); }, Status::Corrupt},
      {"FAT sector count beyond the file", [](Bytes& b) { store_le32(&b[44], 0x7FFFFFFF); }, Status::Corrupt},
      {"FAT sector out of range", [](Bytes& b) { store_le32(&b[76], 5000); }, Status::Corrupt},
      {"DIFAT count without sectors",
       [](Bytes& b) {
         store_le32(&b[44], 110);
         store_le32(&b[72], 1);
       },
       Status::Corrupt},
      {"directory start out of range", [](Bytes& b) { store_le32(&b[48], 99999); }, Status::Corrupt},
      {"directory chain loops",
       [](Bytes& b) { store_le32(sector(b, fat_sector(b)) + 4 * dir_sector(b), dir_sector(b)); }, Status::Corrupt},
      {"stream chain loops",
       [](Bytes& b) {
         std::uint8_t* e = dir_entry(b, find_entry(b, 'B'));
         std::uint32_t start = load_le32(e + 116);
         store_le32(sector(b, fat_sector(b)) + 4 * start, start);
       },
       Status::Corrupt},
      {"stream chain ends early",
       [](Bytes& b) {
         std::uint8_t* e = dir_entry(b, find_entry(b, 'B'));
         store_le32(sector(b, fat_sector(b)) + 4 * load_le32(e + 116), 0xFFFFFFFE);
       },
       Status::Corrupt},
      {"stream larger than the file", [](Bytes& b) { store_le32(dir_entry(b, find_entry(b, 'B')) + 120, 0x7FFFFFF0); },
       Status::Corrupt},
      {"stream shares the FAT's sector",
       [](Bytes& b) { store_le32(dir_entry(b, find_entry(b, 'B')) + 116, fat_sector(b)); }, Status::Corrupt},
      {"mini stream start beyond the mini stream",
       [](Bytes& b) { store_le32(dir_entry(b, find_entry(b, 'C')) + 116, 100000); }, Status::Corrupt},
      {"sibling points back to the root", [](Bytes& b) { store_le32(dir_entry(b, find_entry(b, 'B')) + 68, 0); },
       Status::Corrupt},
      {"child index beyond the directory", [](Bytes& b) { store_le32(dir_entry(b, 0) + 76, 1000); }, Status::Corrupt},
      {"unknown entry type", [](Bytes& b) { dir_entry(b, find_entry(b, 'B'))[66] = 9; }, Status::Corrupt},
      {"name length odd", [](Bytes& b) { dir_entry(b, find_entry(b, 'B'))[64] = 7; }, Status::Corrupt},
      {"name not terminated",
       [](Bytes& b) {
         std::uint8_t* e = dir_entry(b, find_entry(b, 'B'));
         e[6] = 'x';
       },
       Status::Corrupt},
      {"root is not a root", [](Bytes& b) { dir_entry(b, 0)[66] = 1; }, Status::Corrupt},
  };
  Bytes good = base_image();
  ASSERT_EQ(open_image(good), Status::Ok);
  for (const Case& c : cases) {
    Bytes img = good;
    c.damage(img);
    EXPECT_EQ(open_image(img), c.expected) << c.what;
  }
}

TEST(CompoundFileDamage, RandomCorruptionNeverCrashes) {
  Bytes good = base_image();
  std::uint32_t x = 12345;
  auto rnd = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes img = good;
    int flips = 1 + static_cast<int>(rnd() % 8);
    for (int k = 0; k < flips; ++k) {
      // Mostly the header, FAT and directory, where the structure lives.
      std::size_t at = rnd() % 3 == 0 ? rnd() % img.size() : rnd() % std::min<std::size_t>(img.size(), 2048);
      img[at] = static_cast<std::uint8_t>(rnd());
    }
    if (rnd() % 10 == 0) img.resize(rnd() % img.size());
    if (open_image(img) != Status::Ok) ++refused;
  }
  EXPECT_GT(refused, 0);
}

TEST(CompoundFileDamage, DamagedFileOnDiskIsReportedAndKept) {
  auto path = kx::testing::output_path("damaged.cfb");
  Bytes img = base_image();
  img[28] = 0;
  write_file(path, img);
  std::unique_ptr<CompoundFile> file;
  EXPECT_EQ(CompoundFile::open(path, file), Status::Corrupt);
  EXPECT_EQ(read_file(path), img);
  EXPECT_EQ(CompoundFile::open(kx::testing::output_path("missing.cfb"), file), Status::NotFound);
  EXPECT_FALSE(CompoundFile::is_compound_file(kx::testing::output_path("missing.cfb")));
}
