// Files as other compound-file writers leave them: a mini stream whose recorded size is not whole mini
// sectors, and a mini-stream chain longer than the stream needs or running on into another stream, all
// open; chains that loop, end early or point past the file are still refused.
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

std::uint8_t* sector(Bytes& img, std::uint32_t s) { return &img[512 * (std::size_t(s) + 1)]; }
std::uint8_t* dir_entry(Bytes& img, int i) { return sector(img, load_le32(&img[48])) + 128 * i; }
int find_entry(Bytes& img, char16_t first) {
  for (int i = 0; i < 8; ++i)
    if (dir_entry(img, i)[0] == first) return i;
  return -1;
}
std::uint32_t& fat_entry(Bytes& img, std::uint32_t s) {
  return *reinterpret_cast<std::uint32_t*>(sector(img, load_le32(&img[76])) + 4 * s);
}

Bytes image_of(const Tree& t) {
  auto path = kx::testing::output_path("w.cfb");
  EXPECT_EQ(write_tree(path, t), Status::Ok);
  return read_file(path);
}

Status read_image(const Bytes& img, Tree& out) {
  std::unique_ptr<CompoundFile> file;
  Status st = CompoundFile::open_bytes(img, file);
  return st != Status::Ok ? st : read_tree(*file, out);
}

// A commit of one more stream over the image keeps every stream it had.
void expect_commit_keeps(const Bytes& img, const Tree& had) {
  auto path = kx::testing::output_path("lax.cfb");
  write_file(path, img);
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
  std::unique_ptr<Stream> s;
  ASSERT_EQ(file->root().create_stream("New", s), Status::Ok);
  ASSERT_EQ(s->write(pattern(70, 3)), Status::Ok);
  ASSERT_EQ(file->commit(), Status::Ok);
  file.reset();
  Tree again, want = had;
  want["New"] = pattern(70, 3);
  ASSERT_EQ(read_image(read_file(path), again), Status::Ok);
  EXPECT_EQ(again, want);
}

}  // namespace

TEST(CompoundFileOtherWriters, LaxMiniStreamsOpenAndBrokenOnesStayRefused) {
  const Bytes a = pattern(100, 1), b = pattern(1500, 2);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    Status expected;
    Tree tree;  // what reads back when it opens
  };
  const Case cases[] = {
      // The last stream ends 28 bytes into its last mini sector: the root records the bytes used.
      {"mini stream size not whole mini sectors",
       [](Bytes& img) { store_le32(dir_entry(img, 0) + 120, load_le32(dir_entry(img, 0) + 120) - 28); },
       Status::Ok,
       {{"A", a}, {"B", b}}},
      // The stream after the first one emptied: the mini stream needs fewer sectors than its chain holds.
      {"mini stream chain longer than needed",
       [](Bytes& img) {
         const int first = load_le32(dir_entry(img, find_entry(img, u'A')) + 116) == 0 ? u'A' : u'B';
         const int other = first == u'A' ? u'B' : u'A';
         const std::uint32_t kept = load_le32(dir_entry(img, find_entry(img, char16_t(first))) + 120);
         store_le32(dir_entry(img, find_entry(img, char16_t(other))) + 120, 0);
         store_le32(dir_entry(img, 0) + 120, (kept + 63) / 64 * 64);
       },
       Status::Ok,
       {}},
      {"mini stream chain ends early",
       [](Bytes& img) { store_le32(dir_entry(img, 0) + 120, 4000); },
       Status::Corrupt,
       {}},
      {"mini stream chain loops",
       [](Bytes& img) {
         std::uint32_t first = load_le32(dir_entry(img, 0) + 116);
         fat_entry(img, fat_entry(img, first)) = first;
         store_le32(dir_entry(img, 0) + 120, 4000);
       },
       Status::Corrupt,
       {}},
      {"mini stream past the file", [](Bytes& img) { store_le32(dir_entry(img, 0) + 116, 5000); }, Status::Corrupt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // B first, so that A's two mini sectors are the last ones of the mini stream.
    Bytes img = image_of({{"B", b}, {"A", a}});
    ASSERT_GE(find_entry(img, u'A'), 0);
    c.change(img);
    Tree got;
    EXPECT_EQ(read_image(img, got), c.expected);
    if (c.expected == Status::Ok) {
      EXPECT_EQ(c.tree.empty() ? 2u : c.tree.size(), got.size());
      EXPECT_TRUE(c.tree.empty() || got == c.tree);
      expect_commit_keeps(img, got);
    }
  }
}

// One widely used writer never ends the mini stream's chain: it runs on into the next regular stream's
// sectors. The mini stream takes only the sectors it needs; the regular stream keeps its own.
TEST(CompoundFileOtherWriters, MiniStreamChainRunningIntoAnotherStreamOpens) {
  const Tree tree{{"A", pattern(100, 1)}, {"B", pattern(1500, 2)}, {"C", pattern(9000, 3)}};
  Bytes img = image_of(tree);
  std::uint32_t last = load_le32(dir_entry(img, 0) + 116);
  while (fat_entry(img, last) != 0xFFFFFFFE) last = fat_entry(img, last);
  fat_entry(img, last) = load_le32(dir_entry(img, find_entry(img, u'C')) + 116);
  Tree got;
  ASSERT_EQ(read_image(img, got), Status::Ok);
  EXPECT_EQ(got, tree);
  expect_commit_keeps(img, tree);
}
