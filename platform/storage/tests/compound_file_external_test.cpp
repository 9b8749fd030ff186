// Our files read by outside readers (olefile in strict mode, libgsf's gsf), and files written by gsf read
// by us, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cfb_fixture.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/test_support.h"

using namespace platform::storage;
using namespace cfbtest;

namespace {

// Prints one line per stream: its path, a space and its bytes in hex. With raise_defects set this
// way olefile raises an exception on incorrect structures, so the script exits with an error and
// olefile_dump sees it in the status.
const char* kOlefileDump = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
for entry in ole.listdir(streams=True, storages=False):
    name = '/'.join(entry)
    print(name, ole.openstream(entry).read().hex())
)";

// Two lowercase digits per byte, high half first, as Python's bytes.hex() writes them: 10 becomes
// 0a.
std::string hex(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (auto v : b) {
    s.push_back(d[v >> 4]);
    s.push_back(d[v & 15]);
  }
  return s;
}

// Must match the script's output exactly. Names ending in "/" are empty storages, which the script
// does not list; an empty stream gives its name and a trailing space in both.
std::string expected_dump(const Tree& t) {
  std::ostringstream out;
  for (const auto& [name, bytes] : t)
    if (name.back() != '/') out << name << ' ' << hex(bytes) << '\n';
  return out.str();
}

std::string olefile_dump(const std::filesystem::path& path) {
  auto r = kx::testing::run({"/usr/bin/python3", "-c", kOlefileDump, path.string()});
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
  return r.output;
}

// The sizes 4095 and 4096 lie on both sides of the cutoff: the first still goes into the mini
// stream, the second gets sectors of its own. The 40 streams under Many, 100 to 2050 bytes, give
// one storage many siblings and fill the mini stream.
Tree big_and_small() {
  Tree t{{"Contents", pattern(1836, 1)},
         {"Empty", {}},
         {"Edge4095", pattern(4095, 2)},
         {"Edge4096", pattern(4096, 3)},
         {"Large", pattern(70000, 4)},
         {"CKFolder 1/CKItem 1", pattern(300, 5)},
         {"CKFolder 1/CKItemFilm 1", pattern(5000, 6)}};
  for (int i = 0; i < 40; ++i) t["Many/S" + std::to_string(i)] = pattern(100 + 50 * i, 10 + i);
  return t;
}

}  // namespace

TEST(CompoundFileExternal, OlefileStrictReadsOurFiles) {
  auto path = kx::testing::output_path("ours.cfb");
  Tree t = big_and_small();
  ASSERT_EQ(write_tree(path, t), Status::Ok);
  // olefile sorts like we do within a storage, but lists depth first; compare as sets of lines.
  auto lines = [](const std::string& s) {
    // A multiset keeps repeated lines, so a stream listed twice would not go unnoticed.
    std::multiset<std::string> m;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) m.insert(l);
    return m;
  };
  EXPECT_EQ(lines(olefile_dump(path)), lines(expected_dump(t)));

  // After many in-place commits (sectors reused, streams moved in and out of the mini stream).
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
  for (int i = 0; i < 20; ++i) {
    std::unique_ptr<Stream> s;
    std::string name = "Many/S" + std::to_string(i);
    std::unique_ptr<Storage> many;
    ASSERT_EQ(file->root().open_storage("Many", many), Status::Ok);
    // Creating a stream that exists replaces it: S0 goes from 100 bytes to 10, with nothing of the
    // old content left behind them.
    ASSERT_EQ(many->create_stream("S" + std::to_string(i), s), Status::Ok);
    // Odd streams grow to 6000 bytes and leave the mini stream; even ones shrink to 10 and stay in
    // it.
    t[name] = pattern(i % 2 ? 6000 : 10, 100 + i);
    ASSERT_EQ(s->write(t[name]), Status::Ok);
    // Removing Large part of the way through frees its 137 sectors for the commits that follow.
    if (i == 5) {
      ASSERT_EQ(file->root().destroy_element("Large"), Status::Ok);
      t.erase("Large");
    }
    ASSERT_EQ(file->commit(), Status::Ok);
  }
  file.reset();
  EXPECT_EQ(lines(olefile_dump(path)), lines(expected_dump(t)));
}

TEST(CompoundFileExternal, GsfListsAndCatsOurStreams) {
  auto path = kx::testing::output_path("gsf.cfb");
  Tree t{{"Contents", pattern(1836, 1)}, {"Large", pattern(70000, 2)}, {"Sub/Inner", pattern(5000, 3)}};
  ASSERT_EQ(write_tree(path, t), Status::Ok);
  auto list = kx::testing::run({"gsf", "list", path.string()});
  ASSERT_EQ(list.status, 0) << list.output;
  // gsf prints the size before the path, so each search checks the two together.
  EXPECT_NE(list.output.find("1836 Contents"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("70000 Large"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("5000 Sub/Inner"), std::string::npos) << list.output;
  for (const auto& [name, bytes] : t) {
    auto cat = kx::testing::run({"gsf", "cat", path.string(), name});
    ASSERT_EQ(cat.status, 0);
    EXPECT_EQ(Bytes(cat.output.begin(), cat.output.end()), bytes) << name;
  }
}

TEST(CompoundFileExternal, FilesMadeByGsfOpen) {
  auto dir = kx::testing::output_dir() / "gsf-input";
  // Files left from an earlier run would be packed too, since gsf takes in the whole Sub
  // directory.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Sub");
  Tree t{{"Contents", pattern(1000, 1)}, {"Large", pattern(12345, 2)}, {"Sub/Inner", pattern(4096, 3)}};
  for (const auto& [name, bytes] : t) write_file(dir / name, bytes);
  auto path = kx::testing::output_path("bygsf.cfb");
  std::filesystem::remove(path);
  // The directory argument becomes a storage, which gives the path Sub/Inner.
  auto made = kx::testing::run({"gsf", "createole", path.string(), (dir / "Contents").string(),
                                (dir / "Large").string(), (dir / "Sub").string()});
  ASSERT_EQ(made.status, 0) << made.output;
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
  Tree got;
  ASSERT_EQ(read_tree(*file, got), Status::Ok);
  EXPECT_EQ(got, t);
  // And we can commit into a file another writer laid out.
  std::unique_ptr<Stream> s;
  // The replacement is 20 bytes where gsf had stored 1000, so the entry, the mini FAT and the data
  // all change in a layout we did not choose.
  ASSERT_EQ(file->root().create_stream("Contents", s), Status::Ok);
  ASSERT_EQ(s->write(pattern(20, 9)), Status::Ok);
  ASSERT_EQ(file->commit(), Status::Ok);
  // Our object still has the file open here, so the commit itself must have made the new state
  // visible to another process.
  auto cat = kx::testing::run({"gsf", "cat", path.string(), "Contents"});
  EXPECT_EQ(Bytes(cat.output.begin(), cat.output.end()), pattern(20, 9));
  auto cat2 = kx::testing::run({"gsf", "cat", path.string(), "Sub/Inner"});
  // A stream the commit did not touch must come through unchanged.
  EXPECT_EQ(Bytes(cat2.output.begin(), cat2.output.end()), t["Sub/Inner"]);
}

TEST(CompoundFileExternal, Version4FilesStayReadableAfterOurCommit) {
  auto path = kx::testing::output_path("v4.cfb");
  write_file(path, version4_image(pattern(100, 1), pattern(5000, 2)));
  std::unique_ptr<CompoundFile> file;
  ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
  std::unique_ptr<Stream> s;
  ASSERT_EQ(file->root().create_stream("Added", s), Status::Ok);
  ASSERT_EQ(s->write(pattern(7000, 3)), Status::Ok);
  // Unlike create_stream, open_stream keeps the content: writing 10 bytes replaces the start of
  // Small, and its other 90 bytes stay, as the expected tree below shows.
  ASSERT_EQ(file->root().open_stream("Small", s), Status::Ok);
  ASSERT_EQ(s->write(pattern(10, 4)), Status::Ok);
  ASSERT_EQ(file->commit(), Status::Ok);
  file.reset();
  Bytes small = pattern(100, 1);
  std::copy_n(pattern(10, 4).begin(), 10, small.begin());
  Tree want{{"Small", small}, {"Large", pattern(5000, 2)}, {"Added", pattern(7000, 3)}};
  auto lines = [](const std::string& s) {
    std::multiset<std::string> m;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) m.insert(l);
    return m;
  };
  EXPECT_EQ(lines(olefile_dump(path)), lines(expected_dump(want)));
}

namespace {

// Prints length and checksum instead of the bytes, because some 7.6 MB of streams would double in
// size as hex.
const char* kOlefileCrcs = R"(
import sys, zlib, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
for entry in ole.listdir(streams=True, storages=False):
    data = ole.openstream(entry).read()
    print('/'.join(entry), len(data), zlib.crc32(data))
)";

// Gives the same value as Python's zlib.crc32, to compare with the script: bits are taken lowest
// first, starting from all ones and inverted at the end, so empty input gives 0.
std::uint32_t crc32(const Bytes& b) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t v : b) {
    c ^= v;
    // The subtraction makes a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

}  // namespace

TEST(CompoundFileExternal, OlefileStrictReadsALargeFileAfterInPlaceCommits) {
  // More than 109 FAT sectors: in-place commits move FAT and DIFAT sectors as well as stream data.
  auto path = kx::testing::output_path("large_in_place.cfb");
  Tree t{{"Contents", pattern(1836, 1)}};
  // 20000 bytes take 40 sectors, so 380 streams take 15200; at 128 entries per FAT sector that
  // needs at least 119 FAT sectors, more than the header's 109 locations.
  for (int i = 0; i < 380; ++i) t["S" + std::to_string(i)] = pattern(20000, 10 + static_cast<std::uint32_t>(i));
  ASSERT_EQ(write_tree(path, t), Status::Ok);
  for (int round = 0; round < 12; ++round) {
    // Opened anew each round, so every commit builds on what the one before left on disk.
    std::unique_ptr<CompoundFile> file;
    ASSERT_EQ(CompoundFile::open(path, file), Status::Ok);
    const std::string name = round % 4 == 3 ? "Contents" : "S" + std::to_string(round * 37 % 380);
    std::unique_ptr<Stream> s;
    ASSERT_EQ(file->root().create_stream(name, s), Status::Ok);
    // Contents is rewritten in rounds 3, 7 and 11 with 1800, 3000 and 4200 bytes; the last passes
    // the 4096 cutoff and moves it out of the mini stream. The other rounds each change a
    // different large stream, from 15000 bytes up to 35000.
    t[name] = pattern(name == "Contents" ? 900 + 300 * round : 15000 + 2000 * round, 700 + round);
    ASSERT_EQ(s->write(t[name]), Status::Ok);
    ASSERT_EQ(file->commit(), Status::Ok);
  }
  std::multiset<std::string> want, got;
  for (const auto& [name, bytes] : t)
    want.insert(name + ' ' + std::to_string(bytes.size()) + ' ' + std::to_string(crc32(bytes)));
  auto r = kx::testing::run({"/usr/bin/python3", "-c", kOlefileCrcs, path.string()});
  ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
  std::istringstream in(r.output);
  for (std::string l; std::getline(in, l);) got.insert(l);
  EXPECT_EQ(got, want);
}
