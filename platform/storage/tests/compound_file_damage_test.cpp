// Damaged files: every inconsistency gives a clear status, never a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
  // Big's 9000 bytes fill 18 sectors of their own. Contents and Sub/Leaf are below the 4096-byte
  // cutoff, so they lie in the mini stream, and the cases can damage both kinds of storage.
  auto path = kx::testing::output_path("base.cfb");
  Tree t{{"Contents", pattern(1836, 1)}, {"Big", pattern(9000, 2)}, {"Sub/Leaf", pattern(100, 3)}};
  EXPECT_EQ(write_tree(path, t), Status::Ok);
  return read_file(path);
}

// Offset 76 is the first FAT location in the header. One FAT sector describes 128 sectors, or 64
// KiB, so it covers this whole image.
std::uint32_t fat_sector(const Bytes& img) { return load_le32(&img[76]); }
// The header takes the first 512 bytes, so sector 0 starts at offset 512 and sector 3 at 2048.
std::uint8_t* sector(Bytes& img, std::uint32_t s) { return &img[512 * (std::size_t(s) + 1)]; }
std::uint32_t dir_sector(const Bytes& img) { return load_le32(&img[48]); }
// Valid for entries 0 to 3 only: a directory sector holds four, and the next one need not follow
// it in the file.
std::uint8_t* dir_entry(Bytes& img, int i) { return sector(img, dir_sector(img)) + 128 * i; }
// Compares just the low byte of the name's first UTF-16 unit, and searches only the first
// directory sector. That is enough for Big and Contents; entry_named follows the whole chain.
int find_entry(Bytes& img, char16_t first) {
  for (int i = 0; i < 4; ++i)
    if (dir_entry(img, i)[0] == first) return i;
  return -1;
}

// Reads every stream as well as opening the image, so damage counts as refused whichever of the
// two steps reports it.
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
  // Offsets below 512 are header fields. Within a directory entry, 64 is the name length, 66 the
  // type, 68 the left sibling, 76 the child, 116 the start sector and 120 the size.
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
         // The header has room for 109 FAT sector locations, so 110 needs a DIFAT sector. The
         // count at 72 claims one, but the DIFAT start is left as it was in a file that has none.
         store_le32(&b[44], 110);
         store_le32(&b[72], 1);
       },
       Status::Corrupt},
      {"directory start out of range", [](Bytes& b) { store_le32(&b[48], 99999); }, Status::Corrupt},
      {"directory chain loops",
       [](Bytes& b) { store_le32(sector(b, fat_sector(b)) + 4 * dir_sector(b), dir_sector(b)); }, Status::Corrupt},
      {"stream chain loops",
       [](Bytes& b) {
         // The first sector's FAT entry is made to name itself, so following the chain would never
         // reach an end.
         std::uint8_t* e = dir_entry(b, find_entry(b, 'B'));
         std::uint32_t start = load_le32(e + 116);
         store_le32(sector(b, fat_sector(b)) + 4 * start, start);
       },
       Status::Corrupt},
      {"stream chain ends early",
       [](Bytes& b) {
         // 0xFFFFFFFE ends a chain: Big keeps one sector, 512 bytes, for a recorded size of 9000.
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
         // "Big" fills bytes 0 to 5 in UTF-16 and its terminator bytes 6 and 7; the x replaces
         // that terminator while the length still counts it.
         std::uint8_t* e = dir_entry(b, find_entry(b, 'B'));
         e[6] = 'x';
       },
       Status::Corrupt},
      {"root is not a root", [](Bytes& b) { dir_entry(b, 0)[66] = 1; }, Status::Corrupt},
  };
  Bytes good = base_image();
  // The undamaged image has to open, or the refusals below would prove nothing about the damage.
  ASSERT_EQ(open_image(good), Status::Ok);
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so no damage carries over into the next.
    Bytes img = good;
    c.damage(img);
    EXPECT_EQ(open_image(img), c.expected) << c.what;
  }
}

// Where each byte of the streams' contents lies in the image: file offset -> (stream, offset in the stream).
using ContentPlaces = std::map<std::size_t, std::pair<std::string, std::size_t>>;

// Collects the sectors of a chain in order. The limit of 64 ends the walk on a looping chain too;
// Big, the longest stream here, needs 18.
std::vector<std::uint32_t> fat_chain(Bytes& img, std::uint32_t start) {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t s = start; s != 0xFFFFFFFE && chain.size() < 64;
       s = load_le32(sector(img, fat_sector(img)) + 4 * s))
    chain.push_back(s);
  return chain;
}

// The directory entry whose name begins with `first`, wherever in the directory's chain it lies.
std::uint8_t* entry_named(Bytes& img, char16_t first) {
  const auto chain = fat_chain(img, dir_sector(img));
  // Four entries to a sector: entry 5 is the second one in the chain's second sector. The root and
  // the four elements already need two sectors.
  for (std::size_t i = 0; i < 4 * chain.size(); ++i) {
    std::uint8_t* e = sector(img, chain[i / 4]) + 128 * (i % 4);
    if (e[0] == first && e[1] == 0) return e;
  }
  // The test is marked failed, but the root's entry is returned so that callers still have a valid
  // pointer.
  ADD_FAILURE() << "no entry " << char(first);
  return dir_entry(img, 0);
}

ContentPlaces content_places(Bytes& img) {
  ContentPlaces places;
  // file_offset turns an offset in the stream into one in the file. If two stream bytes claimed
  // the same place, the later would replace the earlier and the map would come out smaller, which
  // the test checks by its size.
  auto add = [&](const std::string& name, std::size_t size, auto file_offset) {
    for (std::size_t i = 0; i < size; ++i) places[file_offset(i)] = {name, i};
  };
  const auto big = fat_chain(img, load_le32(entry_named(img, 'B') + 116));
  // Byte 1000 of Big is byte 488 of its second sector, big[1].
  add("Big", 9000, [&](std::size_t i) { return 512 * (std::size_t(big[i / 512]) + 1) + i % 512; });
  // Small streams: 64-byte mini sectors in the root's stream, chained by the mini FAT (one sector here).
  const auto mini_stream = fat_chain(img, load_le32(dir_entry(img, 0) + 116));
  // One mini FAT sector holds 128 entries. The small streams need 31 of them: 29 for Contents and
  // 2 for Sub/Leaf.
  const std::uint8_t* mini_fat = sector(img, load_le32(&img[60]));
  auto add_small = [&](const std::string& name, std::uint8_t* entry, std::size_t size) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t m = load_le32(entry + 116); m != 0xFFFFFFFE && chain.size() < 128;
         m = load_le32(mini_fat + 4 * m))
      chain.push_back(m);
    add(name, size, [&](std::size_t i) {
      // Two steps: first the place in the mini stream, then the sector holding it. Byte 700 is
      // byte 60 of chain[10]; if that is mini sector 10, it lies at 700 in the mini stream, which
      // is byte 188 of mini_stream[1].
      const std::size_t at = 64 * std::size_t(chain[i / 64]) + i % 64;  // offset in the mini stream
      return 512 * (std::size_t(mini_stream[at / 512]) + 1) + at % 512;
    });
  };
  add_small("Contents", entry_named(img, 'C'), 1836);
  add_small("Sub/Leaf", entry_named(img, 'L'), 100);
  return places;
}

// Bytes inside the streams' contents are not the reader's business: a file damaged there opens and reads
// back with exactly those bytes changed, in the stream and at the place they belong to.
TEST(CompoundFileDamage, DamagedContentsAreReadBackWhereTheyLie) {
  Bytes good = base_image();
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open_bytes(good, file), Status::Ok);
  Tree good_tree;
  ASSERT_EQ(read_tree(*file, good_tree), Status::Ok);
  const ContentPlaces places = content_places(good);
  ASSERT_EQ(places.size(), 9000u + 1836 + 100);  // no two stream bytes share a place
  std::vector<std::size_t> offsets;
  for (const auto& entry : places) offsets.push_back(entry.first);

  std::uint32_t x = 12345;
  // A fixed seed repeats the same damage in every run. The shift drops the low bits, which repeat
  // after short periods in such a generator.
  auto rnd = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
  for (int round = 0; round < 300; ++round) {
    Bytes img = good;
    Tree expected = good_tree;
    for (int k = 1 + static_cast<int>(rnd() % 8); k > 0; --k) {
      const std::size_t at = offsets[rnd() % offsets.size()];
      img[at] = static_cast<std::uint8_t>(rnd());
      const auto& [name, offset] = places.at(at);
      // Taken from the image after the write, so if a place is drawn twice the last value counts
      // in both.
      expected[name][offset] = img[at];
    }
    ASSERT_EQ(CompoundFile::open_bytes(img, file), Status::Ok) << round;
    Tree got;
    ASSERT_EQ(read_tree(*file, got), Status::Ok) << round;
    EXPECT_EQ(got, expected) << round;
  }
}

// A file that lost whole sectors at its end lost sectors its chains use: refused, whatever the cut.
TEST(CompoundFileDamage, FilesCutBeforeTheirLastSectorAreRefused) {
  Bytes good = base_image();
  ASSERT_EQ(good.size() % 512, 0u);
  // One less for the header and one less because sectors count from 0: 20480 bytes are 40 blocks,
  // so the last sector would be 38.
  const std::uint32_t last = static_cast<std::uint32_t>(good.size() / 512 - 2);
  // 0xFFFFFFFF marks a free sector. Were the last one free, cutting it off would lose nothing and
  // the file could rightly open.
  ASSERT_NE(load_le32(sector(good, fat_sector(good)) + 4 * last), 0xFFFFFFFFu) << "the last sector is in use";
  // The longest cut still lacks at least one full sector. The step of 37 makes most cuts end
  // inside a sector.
  for (std::size_t cut = 0; cut + 512 <= good.size(); cut += 37) {
    Bytes img(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    // Below 512 bytes not even the header is complete, hence the different status.
    EXPECT_EQ(open_image(img), cut < 512 ? Status::NotCompoundFile : Status::Corrupt) << cut;
  }
}

TEST(CompoundFileDamage, DamagedFileOnDiskIsReportedAndKept) {
  auto path = kx::testing::output_path("damaged.cfb");
  Bytes img = base_image();
  img[28] = 0;
  write_file(path, img);
  std::unique_ptr<CompoundFile> file;
  EXPECT_EQ(CompoundFile::open(path, file), Status::Corrupt);
  // A refused open must leave the file on disk as it was.
  EXPECT_EQ(read_file(path), img);
  EXPECT_EQ(CompoundFile::open(kx::testing::output_path("missing.cfb"), file), Status::NotFound);
  EXPECT_FALSE(CompoundFile::is_compound_file(kx::testing::output_path("missing.cfb")));
}
