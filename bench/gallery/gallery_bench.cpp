// Benchmark of gallery saves: a gallery of 1000 items (22 KB thumbnails, 340 KB films of ten frames) in ten
// folders; one item at a time gets a new thumbnail and film and the gallery is saved as a host saves it
// (the item's folder flushed, the tree written, the compound file committed in place), 1000 times; against
// that, the whole gallery written to a new file from memory in the same run. Prints both times and the
// file's size after one and after 1000 such saves.
// Last line: "ratio: X" with X = rewrite time / time of one changed-item save (X > 1: ours is faster).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gallery/galwin.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kFolders = 10, kPerFolder = 100, kSaves = 1000;
constexpr std::size_t kThumbBytes = 22 * 1024, kFrameBytes = 34 * 1024, kFrames = 10;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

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

void* handed_over(const std::vector<std::uint8_t>& v) {
  void* p = GalAlloc(v.size());
  std::memcpy(p, v.data(), v.size());
  return p;
}

void give_payloads(CKItem* item, unsigned seed) {
  auto thumb = picture(kThumbBytes, seed);
  std::vector<std::uint8_t> film;
  for (std::size_t f = 0; f < kFrames; ++f) {
    auto frame = picture(kFrameBytes, seed + static_cast<unsigned>(f));
    film.insert(film.end(), frame.begin(), frame.end());
  }
  item->ChangeCache(handed_over(thumb), static_cast<unsigned>(thumb.size()));
  item->ChangeFilm(static_cast<unsigned char*>(handed_over(film)), static_cast<unsigned>(film.size()),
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

}  // namespace

int main() {
  const char* base = std::getenv("TMPDIR");
  std::string dir_text = std::string(base && *base ? base : "/tmp") + "/gallery-bench-XXXXXX";
  if (::mkdtemp(dir_text.data()) == nullptr) return 1;
  const fs::path dir = dir_text;
  fs::create_directories(dir / "settings");
  setenv("KX_SETTINGS_ROOT", (dir / "settings").c_str(), 1);
  CreateGalleryDoc();

  const std::string file = (dir / "bench.gal").string();
  auto t0 = Clock::now();
  DWORD g = CreateGallery("Bench", file.c_str(), 0xFFFFFFFF, kTrustUserFolder, 0);
  if (g == 0) return 1;
  for (int f = 0; f < kFolders; ++f) {
    const std::string path = "Folder " + std::to_string(f);
    AddItemExBegin(g);
    for (int i = 0; i < kPerFolder; ++i) {
      auto* item = new CKItem("item " + std::to_string(f * kPerFolder + i));
      item->SetItemType(4);
      give_payloads(item, static_cast<unsigned>(f * kPerFolder + i));
      AddItemEx(g, path.c_str(), item);
    }
    AddItemExEnd(g, 0);  // written folder by folder, so that only one folder's payloads are in memory
  }
  const double build = seconds_since(t0);
  const auto built_size = fs::file_size(file);

  // One changed item per save, round the folders.
  double first_save = 0, saves = 0;
  std::uintmax_t size_after_one = 0;
  for (int s = 0; s < kSaves; ++s) {
    const std::string path = "Folder " + std::to_string(s % kFolders);
    const DWORD number = static_cast<DWORD>((s / kFolders) % kPerFolder);
    auto t = Clock::now();
    CKItem* item = UpdateItemEx2(g, path.c_str(), number);
    if (item == nullptr) return 1;
    give_payloads(item, 5000u + static_cast<unsigned>(s));
    UpdateItemExEnd(g, path.c_str(), 0);
    const double one = seconds_since(t);
    saves += one;
    if (s == 0) first_save = one, size_after_one = fs::file_size(file);
  }
  const auto size_after_all = fs::file_size(file);
  const double ours = saves / kSaves;

  // The peer: the whole gallery written anew from memory.
  CKGallery* gallery = GalleryFromHandle(g);
  load_all(gallery);
  gallery->CloseStorage(1);
  const std::string copy = (dir / "rewrite.gal").string();
  t0 = Clock::now();
  const int written = gallery->CreateFile2(copy.c_str());
  const double rewrite = seconds_since(t0);
  const auto rewrite_size = written ? fs::file_size(copy) : 0;

  std::printf("gallery: %d items, %zu-byte thumbnails, %zu-byte films; built in %.1f s, %.1f MB\n",
              kFolders * kPerFolder, kThumbBytes, kFrames * kFrameBytes, build, built_size / 1e6);
  std::printf("%-40s %12s\n", "operation", "ms");
  std::printf("%-40s %12.2f\n", "change one item and save (mean of 1000)", ours * 1e3);
  std::printf("%-40s %12.2f\n", "  the first of them", first_save * 1e3);
  std::printf("%-40s %12.2f\n", "rewrite the whole file", rewrite * 1e3);
  std::printf("%-40s %12s\n", "file", "MB");
  std::printf("%-40s %12.2f\n", "after one save", size_after_one / 1e6);
  std::printf("%-40s %12.2f  (%.2f x)\n", "after 1000 saves", size_after_all / 1e6,
              static_cast<double>(size_after_all) / static_cast<double>(size_after_one));
  std::printf("%-40s %12.2f\n", "rewritten file", rewrite_size / 1e6);

  delete GetGalleryDoc();
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf("ratio: %.2f\n", rewrite / ours);
  return written ? 0 : 1;
}
