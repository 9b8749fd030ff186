/*
 * Builds and reads compound files for tests. A Tree maps slash-separated paths to stream contents:
 * write_tree makes the storages on each path and commits once at the end, and read_tree walks a
 * file back into the same form, so both can be compared. version4_image instead lays out a version
 * 4 file byte by byte, without going through the writer.
 */
#include "cfb_fixture.h"

#include <fstream>

#include "platform/core/byte_codec.h"

namespace cfbtest {

using namespace platform::storage;

// The same n and seed give the same bytes. Each is taken from bits 16 to 23, as the lowest bits of
// such a generator repeat quickly; seed 0 gives x = 1103527590 first, hence byte 198.
Bytes pattern(std::size_t n, std::uint32_t seed) {
  Bytes b(n);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(x >> 16);
  }
  return b;
}

// Opens each storage named before the last slash and returns the rest as `name`. "A/B/c" gives B
// in `leaf` and "c"; "c" alone leaves `leaf` null, meaning the root; "A/" gives an empty name.
static Status open_path(Storage& root, const std::string& path, std::unique_ptr<Storage>& leaf, std::string& name,
                        bool create) {
  std::unique_ptr<Storage> cur;
  Storage* at = &root;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) break;
    std::string part = path.substr(start, slash - start);
    std::unique_ptr<Storage> next;
    Status st = at->open_storage(part, next);
    if (st == Status::NotFound && create) st = at->create_storage(part, next);
    if (st != Status::Ok) return st;
    cur = std::move(next);
    at = cur.get();
    start = slash + 1;
  }
  name = path.substr(start);
  leaf = std::move(cur);
  return Status::Ok;
}

Status write_tree(const std::filesystem::path& path, const Tree& tree) {
  std::unique_ptr<CompoundFile> file;
  if (Status st = CompoundFile::create(path, file); st != Status::Ok) return st;
  for (const auto& [name, bytes] : tree) {
    std::unique_ptr<Storage> leaf;
    std::string base;
    if (Status st = open_path(file->root(), name, leaf, base, true); st != Status::Ok) return st;
    // A key ending in a slash stands for a storage alone, which open_path has already made.
    if (base.empty()) continue;
    std::unique_ptr<Stream> s;
    Storage& at = leaf ? *leaf : file->root();
    if (Status st = at.create_stream(base, s); st != Status::Ok) return st;
    if (Status st = s->write(bytes); st != Status::Ok) return st;
  }
  return file->commit();
}

static Status read_storage(Storage& st, const std::string& prefix, Tree& out) {
  auto list = st.elements();
  // An empty storage is kept as a key such as "A/", the form write_tree accepts; an empty root
  // adds nothing.
  if (list.empty() && !prefix.empty()) out[prefix] = {};
  for (const auto& e : list) {
    if (e.type == ElementType::Stream) {
      std::unique_ptr<Stream> s;
      if (Status r = st.open_stream(e.name, s); r != Status::Ok) return r;
      Bytes b;
      if (Status r = s->read_all(b); r != Status::Ok) return r;
      out[prefix + e.name] = b;
    } else {
      std::unique_ptr<Storage> sub;
      if (Status r = st.open_storage(e.name, sub); r != Status::Ok) return r;
      if (Status r = read_storage(*sub, prefix + e.name + "/", out); r != Status::Ok) return r;
    }
  }
  return Status::Ok;
}

Status read_tree(CompoundFile& file, Tree& out) {
  out.clear();
  return read_storage(file.root(), "", out);
}

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// `large` has to be 4097 to 8192 bytes to match its two-sector chain, and `small` 1 to 4095, below
// the 4096 cutoff stored at offset 56. The header fills a sector too, so sector n starts at S * (n
// + 1) and six sectors make S * 7 bytes.
Bytes version4_image(const Bytes& small, const Bytes& large) {
  // Sectors: 0 FAT, 1 directory, 2 mini FAT, 3 mini stream, 4.. "Large" (2 sectors).
  constexpr std::size_t S = 4096;
  Bytes img(S * 7, 0);
  using platform::core::store_le16;
  using platform::core::store_le32;
  const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(sig, sig + 8, img.begin());
  store_le16(&img[24], 0x3E);
  store_le16(&img[26], 4);
  store_le16(&img[28], 0xFFFE);
  store_le16(&img[30], 12);
  store_le16(&img[32], 6);
  store_le32(&img[40], 1);  // directory sectors
  store_le32(&img[44], 1);  // FAT sectors
  store_le32(&img[48], 1);  // first directory sector
  store_le32(&img[56], 4096);
  store_le32(&img[60], 2);  // first mini FAT sector
  store_le32(&img[64], 1);
  store_le32(&img[68], 0xFFFFFFFE);
  for (int i = 0; i < 109; ++i) store_le32(&img[76 + 4 * i], i == 0 ? 0 : 0xFFFFFFFF);
  std::uint8_t* fat = &img[S * 1];
  for (std::size_t i = 0; i < S / 4; ++i) store_le32(fat + 4 * i, 0xFFFFFFFF);
  // Sector 0 is marked as the FAT itself; sectors 1 to 3 are chains of one, and 4 leads on to 5,
  // where "Large" ends.
  store_le32(fat + 0, 0xFFFFFFFD);
  store_le32(fat + 4, 0xFFFFFFFE);
  store_le32(fat + 8, 0xFFFFFFFE);
  store_le32(fat + 12, 0xFFFFFFFE);
  store_le32(fat + 16, 5);
  store_le32(fat + 20, 0xFFFFFFFE);
  auto entry = [&](int index, const std::u16string& name, std::uint8_t type, std::uint32_t left, std::uint32_t right,
                   std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    std::uint8_t* e = &img[S * 2 + 128 * index];
    for (std::size_t i = 0; i < name.size(); ++i) store_le16(e + 2 * i, name[i]);
    // The length is in bytes and counts the terminating zero: "Small" gives (5 + 1) * 2 = 12.
    store_le16(e + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
    e[66] = type;
    e[67] = 1;
    store_le32(e + 68, left);
    store_le32(e + 72, right);
    store_le32(e + 76, child);
    store_le32(e + 116, start);
    store_le32(e + 120, static_cast<std::uint32_t>(size));
    store_le32(e + 124, static_cast<std::uint32_t>(size >> 32));
  };
  // Unused slots need empty links too. This has to run before the entry() calls, whose links it
  // would wipe.
  for (int i = 0; i < 32; ++i) {
    std::uint8_t* e = &img[S * 2 + 128 * i];
    store_le32(e + 68, 0xFFFFFFFF);
    store_le32(e + 72, 0xFFFFFFFF);
    store_le32(e + 76, 0xFFFFFFFF);
  }
  // Rounds up: 100 bytes take (100 + 63) / 64 = 2 mini sectors, so the root's size is 128.
  std::size_t miniSectors = (small.size() + 63) / 64;
  entry(0, u"Root Entry", 5, 0xFFFFFFFF, 0xFFFFFFFF, 1, 3, miniSectors * 64);
  // "Large" hangs to the left because both names have 5 letters and LARGE sorts before SMALL.
  entry(1, u"Small", 2, 2, 0xFFFFFFFF, 0xFFFFFFFF, 0, small.size());
  entry(2, u"Large", 2, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 4, large.size());
  std::uint8_t* mf = &img[S * 3];
  for (std::size_t i = 0; i < S / 4; ++i) store_le32(mf + 4 * i, 0xFFFFFFFF);
  for (std::size_t i = 0; i < miniSectors; ++i)
    store_le32(mf + 4 * i, i + 1 < miniSectors ? static_cast<std::uint32_t>(i + 1) : 0xFFFFFFFE);
  std::copy(small.begin(), small.end(), img.begin() + S * 4);
  std::copy(large.begin(), large.end(), img.begin() + S * 5);
  return img;
}

}  // namespace cfbtest
