// Benchmark of gallery saves: galleries of 100, 1,000 and 3,000 items (22 KB thumbnails, 340 KB films of ten
// frames) in folders of 100; one item at a time gets a new thumbnail and film and its gallery is saved as a
// host saves it (the item's folder flushed, the tree written, the compound file committed in place). The
// pictures are made before the runs; the saves of the three galleries and the floor take turns in a
// balanced order (each follows every other equally often), and each figure is the median. The floor is what any save of
// the item must do: its bytes (the file's size over its items) written over their place in an existing file, and
// fdatasync. The whole 100-item gallery written anew from memory is shown beside. After the runs every gallery is
// loaded again from its file in a new gallery document (the file's time moved on first, as another program's save
// leaves it, so nothing the process kept of it answers), and every item saved holds the thumbnail and film it was
// given last. Last lines: growth = the save at 3,000 items / at 100; ratio = the floor / the one-item save at 3,000
// items (1 would be a save as cheap as writing the item's bytes).
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "gallery/galwin.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kPerFolder = 100, kRounds = 25, kPictureSets = 8;
constexpr int kSizes[] = {100, 1000, 3000};
constexpr std::size_t kThumbBytes = 22 * 1024, kFrameBytes = 34 * 1024, kFrames = 10;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A packed 24-bit DIB of about `bytes` bytes: a shaded picture with a little noise, as rendered titles are.
std::vector<std::uint8_t> picture(std::size_t bytes, unsigned seed) {
  std::vector<std::uint8_t> dib(bytes);
  const std::uint32_t width = 96, stride = width * 3;
  const std::uint32_t height = static_cast<std::uint32_t>((bytes - 40) / stride);
  const std::uint32_t header[10] = {40, width, height, 0x00180001, 0, height * stride, 2835, 2835, 0, 0};
  std::memcpy(dib.data(), header, sizeof header);
  unsigned x = seed * 2654435761u;
  for (std::size_t i = 40; i < bytes; ++i) {
    x = x * 1103515245u + 12345u;
    const std::size_t p = (i - 40) / 3, row = p / width, col = p % width;
    const unsigned grain = (i & 15) == 0 ? (x >> 28) & 3 : 0;
    dib[i] = static_cast<std::uint8_t>((row * 2 + col / 4 + seed * 7 + (i % 3) * 40) + grain);
  }
  return dib;
}

struct Pictures {
  std::vector<std::uint8_t> thumb, film;
};

Pictures pictures(unsigned seed) {
  Pictures p{picture(kThumbBytes, seed), {}};
  for (std::size_t f = 0; f < kFrames; ++f) {
    auto frame = picture(kFrameBytes, seed + static_cast<unsigned>(f));
    p.film.insert(p.film.end(), frame.begin(), frame.end());
  }
  return p;
}

void* handed_over(const std::vector<std::uint8_t>& v) {
  void* p = GalAlloc(v.size());
  std::memcpy(p, v.data(), v.size());
  return p;
}

// The payloads as the host hands them over: memory the gallery takes.
struct HandedOver {
  void* thumb = nullptr;
  void* film = nullptr;
};

HandedOver hand_over(const Pictures& p) { return {handed_over(p.thumb), handed_over(p.film)}; }

void give(CKItem* item, const HandedOver& h) {
  item->ChangeCache(h.thumb, static_cast<unsigned>(kThumbBytes));
  item->ChangeFilm(static_cast<unsigned char*>(h.film), static_cast<unsigned>(kFrames * kFrameBytes),
                   static_cast<unsigned>(kFrameBytes));
  item->GetAttrib() |= kItemHasFilm;
}

void load_all(CKFolder* f) {
  for (CKItem* item : *f->GetItemArray()) {
    item->TryLoadBB();
    item->TryLoadFilm();
  }
  for (CKFolder* sub : *f->GetFolderList()) load_all(sub);
}

struct Gallery {
  int items = 0;
  std::string file;
  DWORD handle = 0;
  int saves = 0;
  std::uintmax_t builtSize = 0;
  // The picture set each saved item (folder, stream number) was given last.
  std::map<std::pair<std::string, DWORD>, std::size_t> lastSet;
};

bool build(Gallery& g, const fs::path& dir, const std::vector<Pictures>& sets) {
  g.file = (dir / ("bench-" + std::to_string(g.items) + ".gal")).string();
  g.handle =
      CreateGallery(("Bench " + std::to_string(g.items)).c_str(), g.file.c_str(), 0xFFFFFFFF, kTrustUserFolder, 0);
  if (g.handle == 0) return false;
  for (int f = 0; f < g.items / kPerFolder; ++f) {
    const std::string path = "Folder " + std::to_string(f);
    AddItemExBegin(g.handle);
    for (int i = 0; i < kPerFolder; ++i) {
      auto* item = new CKItem("item " + std::to_string(f * kPerFolder + i));
      item->SetItemType(4);
      give(item, hand_over(sets[static_cast<std::size_t>(f * kPerFolder + i) % sets.size()]));
      AddItemEx(g.handle, path.c_str(), item);
    }
    AddItemExEnd(g.handle, 0);  // written folder by folder, so that only one folder's payloads are in memory
  }
  g.builtSize = fs::file_size(g.file);
  return true;
}

// One changed item, round the folders; the payloads are handed over before the clock starts.
void save_one(Gallery& g, const std::vector<Pictures>& sets, double& ms) {
  const int folders = g.items / kPerFolder;
  const int s = g.saves++;
  const std::string path = "Folder " + std::to_string(s % folders);
  const DWORD number = static_cast<DWORD>((s / folders) % kPerFolder);
  const std::size_t set = static_cast<std::size_t>(s + 3) % sets.size();
  const HandedOver h = hand_over(sets[set]);
  const auto t = Clock::now();
  CKItem* item = UpdateItemEx2(g.handle, path.c_str(), number);
  if (item == nullptr) std::abort();
  give(item, h);
  UpdateItemExEnd(g.handle, path.c_str(), 0);
  ms = ms_since(t);
  g.lastSet[{path, number}] = set;
}

// A change from outside: the file's modification time moved on.
void touch_from_outside(const std::string& path) {
  const timespec now[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  if (::utimensat(AT_FDCWD, path.c_str(), now, 0) != 0) std::abort();
}

bool holds(const std::uint8_t* data, std::size_t size, const std::vector<std::uint8_t>& want) {
  return data != nullptr && size == want.size() && std::equal(want.begin(), want.end(), data);
}

// The gallery loaded again from its file: every item saved holds the pictures it was given last. Gives the
// number of items checked, or -1 (with a line on stderr) when one does not.
long saved_items_read_back(const Gallery& g, const std::vector<Pictures>& sets) {
  touch_from_outside(g.file);
  const DWORD handle = LoadGallery(g.file.c_str());
  if (handle == 0) {
    std::fprintf(stderr, "%s: cannot be loaded again\n", g.file.c_str());
    return -1;
  }
  long checked = 0;
  for (const auto& [where, set] : g.lastSet) {
    CKFolder* folder = FindFolderByPath(handle, where.first.c_str());
    CKItem* item = nullptr;
    if (folder != nullptr)
      for (CKItem* it : *folder->GetItemArray())
        if (it->GetNumber() == where.second) item = it;
    const Pictures& p = sets[set];
    if (item == nullptr || !item->TryLoadBB() || !item->TryLoadFilm() ||
        !holds(item->GetCache(), item->GetCacheSize(), p.thumb) ||
        !holds(item->GetFilm(), item->GetFilmLength(), p.film) || item->GetFrameSize() != kFrameBytes) {
      std::fprintf(stderr, "%s: item %u of %s does not hold the pictures it was saved with\n", g.file.c_str(),
                   static_cast<unsigned>(where.second), where.first.c_str());
      return -1;
    }
    ++checked;
  }
  return checked;
}

// The floor: `bytes` written over their place in an existing file, then fdatasync.
void plain_write(const fs::path& path, const std::vector<std::uint8_t>& bytes, int round, int slots, double& ms) {
  const auto t = Clock::now();
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), off_t(round * 37 % slots) * off_t(bytes.size())) !=
          ssize_t(bytes.size()) ||
      ::fdatasync(fd) != 0)
    std::abort();
  ::close(fd);
  ms = ms_since(t);
}

}  // namespace

int main() {
  const char* base = std::getenv("TMPDIR");
  std::string dir_text = std::string(base && *base ? base : "/tmp") + "/gallery-bench-XXXXXX";
  if (::mkdtemp(dir_text.data()) == nullptr) return 1;
  const fs::path dir = dir_text;
  fs::create_directories(dir / "settings");
  setenv("KX_SETTINGS_ROOT", (dir / "settings").c_str(), 1);
  CreateGalleryDoc();

  std::vector<Pictures> sets;
  for (int k = 0; k < kPictureSets; ++k) sets.push_back(pictures(static_cast<unsigned>(7 + 31 * k)));

  const auto t0 = Clock::now();
  std::vector<Gallery> galleries;
  for (int n : kSizes) {
    galleries.push_back({});
    galleries.back().items = n;
    if (!build(galleries.back(), dir, sets)) return 1;
  }
  const double buildSeconds = ms_since(t0) / 1e3;

  // The item's bytes as stored, and a file to write them into.
  const Gallery& largest = galleries.back();
  const std::vector<std::uint8_t> itemBytes(static_cast<std::size_t>(largest.builtSize / largest.items), 0x5A);
  const fs::path plain = dir / "plain.bin";
  constexpr int kSlots = 100;
  {
    std::vector<std::uint8_t> zeros(itemBytes.size() * kSlots);
    const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, zeros.data(), zeros.size()) != ssize_t(zeros.size())) return 1;
    ::fsync(fd);
    ::close(fd);
  }

  int floorRound = 0;
  std::vector<std::vector<double>> ms(4);
  bench::Interleaved rounds(4);
  // The interleaving times whole calls; the figures are the saves' own times, taken inside.
  auto timed = [&](std::size_t k, auto&& f) {
    double one = 0;
    f(one);
    ms[k].push_back(one);
  };
  rounds.run(
      kRounds, [&] { timed(0, [&](double& m) { save_one(galleries[0], sets, m); }); },
      [&] { timed(1, [&](double& m) { save_one(galleries[1], sets, m); }); },
      [&] { timed(2, [&](double& m) { save_one(galleries[2], sets, m); }); },
      [&] { timed(3, [&](double& m) { plain_write(plain, itemBytes, floorRound++, kSlots, m); }); });
  for (auto& v : ms) v.erase(v.begin());  // the warm-up round

  // Beside: the smallest gallery written anew from memory.
  CKGallery* small = GalleryFromHandle(galleries[0].handle);
  load_all(small);
  small->CloseStorage(1);
  const std::string copy = (dir / "rewrite.gal").string();
  auto tr = Clock::now();
  const int written = small->CreateFile2(copy.c_str());
  const double rewrite = ms_since(tr);

  std::printf("galleries of %zu-byte thumbnails and %zu-byte films, built in %.1f s; median of %zu interleaved runs\n",
              kThumbBytes, kFrames * kFrameBytes, buildSeconds, ms[0].size());
  std::printf(
      "ours: one item's thumbnail and film replaced, the gallery saved as a host saves it (folder flushed,\n"
      "tree written, compound file committed in place); floor: the item's bytes written over their place\n"
      "in a file and fdatasync\n");
  std::printf("%-8s %10s %12s %14s %12s\n", "items", "file MB", "after MB", "one-item ms", "floor/ours");
  const double floorMs = bench::median_of(ms[3]);
  for (std::size_t k = 0; k < galleries.size(); ++k)
    std::printf("%-8d %10.1f %12.1f %14.2f %12.2f\n", galleries[k].items, galleries[k].builtSize / 1e6,
                fs::file_size(galleries[k].file) / 1e6, bench::median_of(ms[k]), floorMs / bench::median_of(ms[k]));
  std::printf("floor: the item's %zu bytes written and flushed: %.2f ms\n", itemBytes.size(), floorMs);
  std::printf("the %d-item gallery written anew from memory: %.2f ms\n", galleries[0].items, rewrite);
  std::printf("growth: %.2f (the one-item save at %d items / at %d)\n",
              bench::median_of(ms[2]) / bench::median_of(ms[0]), galleries[2].items, galleries[0].items);

  delete GetGalleryDoc();
  CreateGalleryDoc();
  long checked = 0;
  for (const Gallery& g : galleries) {
    const long n = saved_items_read_back(g, sets);
    checked = n < 0 || checked < 0 ? -1 : checked + n;
  }
  delete GetGalleryDoc();
  if (checked >= 0)
    std::printf(
        "read back: the galleries loaded again from their files; the %ld items saved hold their last pictures\n",
        checked);
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf("ratio: %.2f\n", floorMs / bench::median_of(ms[2]));
  return written && checked >= 0 ? 0 : 1;
}
