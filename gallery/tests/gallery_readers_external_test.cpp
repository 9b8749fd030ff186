// Our gallery files read by outside readers: python3-olefile in strict mode with every record and
// compressed chunk decoded by Python's zlib (gal_reader.py), and libgsf's gsf listing and extracting them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "gallery/galwin.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;

namespace {

// Gives eight lower-case hex digits, the form the Python reader's stream lines end with. An empty
// payload gives 00000000 without its possibly null pointer being used.
std::string crc_text(const std::uint8_t* data, std::uint32_t size) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08lx", size ? crc32(0, data, size) : 0ul);
  return buf;
}

void* block_of(const std::vector<std::uint8_t>& v) {
  void* p = GalAlloc(v.size());
  if (!v.empty()) std::memcpy(p, v.data(), v.size());
  return p;
}

// Noisy bytes are bits 16 to 23 of a linear congruential sequence and do not shrink. The others
// are runs of seven equal values in a cycle of 13, so they repeat every 91 bytes.
std::vector<std::uint8_t> bytes(std::size_t n, unsigned seed, bool noisy) {
  std::vector<std::uint8_t> v(n);
  unsigned x = seed;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    v[i] = noisy ? static_cast<std::uint8_t>(x >> 16) : static_cast<std::uint8_t>((i / 7 + seed) % 13);
  }
  return v;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace

TEST(GalleryReaders, OlefileStrictGsfAndZlibReadOurFiles) {
  const fs::path dir = kx::testing::fresh_output_dir("dir");
  kx::testing::ScopedSettingsRoot settings(dir / "settings");
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all);
  kx::testing::ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "run").string());  // no announcement leaves the test
  CreateGalleryDoc();
  const std::string file = (dir / "readers.gal").string();
  DWORD g = CreateGallery("Biblioth\u00e8que", file.c_str(), 0xFFFFFFFF, kTrustUserFolder, 0);
  ASSERT_NE(g, 0u);

  // Black boxes at the chunk boundaries, a thumbnail that shrinks and one that does not, a film.
  struct Case {
    const char* folder;
    const char* name;
    // Sizes in bytes, except frames, which counts film frames of 40000 bytes: 2 gives a film of
    // 80000.
    std::size_t bb, thumb, frames;
    bool noisy_thumb;
  } cases[] = {{"\u00c9t\u00e9", "empty", 0, 0, 0, false},
               {"\u00c9t\u00e9", "one", 1, 300, 0, false},
               {"\u00c9t\u00e9", "under", 65535, 22000, 2, false},
               {"Hiver\\Nuit", "exact", 65536, 5000, 0, true},
               {"Hiver\\Nuit", "big \u20ac", 200000, 0, 3, false}};
  std::map<std::string, std::string> expected;  // name -> payload description as the reader prints it
  // Three seeds go to each item, even when a payload is empty: 1 to 3 for the first item, 4 to 6
  // for the second.
  unsigned seed = 1;
  for (const Case& s : cases) {
    auto* item = new CKItem(s.name);
    item->SetItemType(4);
    auto bb = bytes(s.bb, seed++, true), thumb = bytes(s.thumb, seed++, s.noisy_thumb);
    auto film = bytes(s.frames * 40000, seed++, false);
    // A zero size leaves the item without that block, and the reader must then report size 0 and a
    // zero checksum.
    if (s.bb) item->ChangeBlackBox(block_of(bb), static_cast<unsigned>(bb.size()));
    if (s.thumb) item->ChangeCache(block_of(thumb), static_cast<unsigned>(thumb.size()));
    if (s.frames) {
      item->ChangeFilm(static_cast<unsigned char*>(block_of(film)), static_cast<unsigned>(film.size()), 40000);
      item->GetAttrib() |= kItemHasFilm;
    }
    std::ostringstream d;
    // The text is built from the local vectors, not from the item, and must match the reader's
    // output character for character. The thumbnail part for "empty" is thumb=0:00000000:raw, and
    // the one for "one" starts with thumb=300 and ends with z.
    d << s.name << " bb=" << bb.size() << ":" << crc_text(bb.data(), static_cast<std::uint32_t>(bb.size()))
      << " thumb=" << thumb.size() << ":" << crc_text(thumb.data(), static_cast<std::uint32_t>(thumb.size())) << ":"
      << (s.thumb == 0 || s.noisy_thumb ? "raw" : "z") << " film=" << film.size() << "/" << (s.frames ? 40000 : 0)
      << ":" << crc_text(film.data(), static_cast<std::uint32_t>(film.size()));
    expected[s.name] = d.str();
    ASSERT_EQ(AddItem(g, s.folder, item), 1);
  }
  // The outside programs see only the file, so the changes must be in it before they start.
  UpdateGallery(g);

  auto py = kx::testing::run({"/usr/bin/python3", std::string(KX_SOURCE_DIR) + "/gallery/tests/gal_reader.py", file});
  ASSERT_EQ(py.status, 0) << py.output;
  std::map<std::string, std::string> streams;  // path -> crc
  int items = 0;
  for (const std::string& line : lines_of(py.output)) {
    if (line.rfind("root ", 0) == 0) {
      // The library name is stored as Windows-1252 bytes.
      EXPECT_EQ(line, "root Biblioth\u00e8que 4269626c696f7468e8717565");
    } else if (line.rfind("item ", 0) == 0) {
      // "item <storage> <number> <name> bb=..."
      std::size_t at = line.find(' ', line.find(' ', 5) + 1) + 1;
      std::string rest = line.substr(at);
      // A name may hold spaces, as "big €" does, so it ends at " bb=" and not at the next space.
      std::string name = rest.substr(0, rest.find(" bb="));
      ASSERT_TRUE(expected.count(name)) << line;
      EXPECT_EQ(rest, expected[name]);
      ++items;
    } else if (line.rfind("stream ", 0) == 0) {
      // The 16 is the prefix (7), the space before the checksum (1) and the checksum (8). For
      // kTreasureTree the line is 29 long, and 29 - 16 = 13 is the length of the path.
      streams[line.substr(7, line.size() - 16)] = line.substr(line.size() - 8);
    }
  }
  // Without this count, output with no item lines would pass the loop.
  EXPECT_EQ(items, 5) << py.output;
  EXPECT_TRUE(streams.count("kTreasureTree"));

  ASSERT_TRUE(kx::testing::have_program("gsf")) << "gsf missing: run scripts/install-deps.sh";
  auto list = kx::testing::run({"gsf", "list", file});
  ASSERT_EQ(list.status, 0) << list.output;
  for (const auto& [path, crc] : streams) {
    EXPECT_NE(list.output.find(path), std::string::npos) << path << "\n" << list.output;
    auto cat = kx::testing::run({"gsf", "cat", file, path});
    ASSERT_EQ(cat.status, 0) << path;
    // The output is measured by its size and not as a C string, since a stream may hold zero
    // bytes. The checksum must equal the one Python got for the same path.
    EXPECT_EQ(crc_text(reinterpret_cast<const std::uint8_t*>(cat.output.data()),
                       static_cast<std::uint32_t>(cat.output.size())),
              crc)
        << path;
  }
  // The document goes while the scoped settings and runtime directory are still in force; those
  // end when the test returns.
  delete GetGalleryDoc();
}
