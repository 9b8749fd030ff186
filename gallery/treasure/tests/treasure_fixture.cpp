/*
 * Builds the pictures, items and gallery file that the Treasure window tests work on, inside a
 * folder wiped before each test. Pixel data starts as plain bytes, is copied into GalAlloc blocks
 * and is handed to items, which make_gallery puts in a folder and saves. SetUp must run first,
 * since make_gallery needs both the folder and the document it creates.
 */
#include "gallery/treasure/tests/treasure_fixture.h"

#include <cstdlib>
#include <cstring>

#include "gallery/treasure/item_display.h"
#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;

namespace treasure::testing {

std::vector<std::uint8_t> dib_bytes(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> out;
  platform::core::ByteWriter wr(out);
  wr.u32(40);
  wr.i32(w);
  wr.i32(h);
  wr.u16(1);
  wr.u16(24);
  wr.u32(0);
  wr.u32(static_cast<std::uint32_t>(stride * h));
  wr.zeros(16);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < stride; ++x) {
      // x counts bytes, not pixels: each pixel is stored blue, green, red, and the padding after
      // them is zero.
      const int c = x % 3;
      out.push_back(x >= w * 3 ? 0 : (c == 0 ? b : c == 1 ? g : r));
    }
  return out;
}

std::uint8_t* make_dib(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t& size) {
  auto bytes = dib_bytes(w, h, r, g, b);
  size = static_cast<std::uint32_t>(bytes.size());
  auto* block = static_cast<std::uint8_t*>(GalAlloc(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

CKItem* make_item(const std::string& name, DWORD type, int w, int h, int frames) {
  auto* item = new CKItem(name);
  item->SetItemType(type);
  std::uint32_t size = 0;
  std::uint8_t* dib = make_dib(w, h, 200, 40, 40, size);
  item->ChangeCache(dib, size);
  if (frames > 0) {
    std::vector<std::uint8_t> film;
    for (int f = 0; f < frames; ++f) {
      // The red value grows by 16 a frame, so neighbouring frames differ.
      auto frame = dib_bytes(8, 6, static_cast<std::uint8_t>(f * 16), 100, 0);
      film.insert(film.end(), frame.begin(), frame.end());
    }
    auto* block = static_cast<std::uint8_t*>(GalAlloc(film.size()));
    std::memcpy(block, film.data(), film.size());
    // The last argument is the length of one frame: three frames of 184 bytes make 552, and 552 /
    // 3 gives 184.
    item->ChangeFilm(block, static_cast<unsigned>(film.size()), static_cast<unsigned>(film.size() / frames));
    item->GetAttrib() |= kItemHasFilm;
  }
  return item;
}

void TreasureTest::SetUp() {
  dir_ = kx::testing::output_path("dir");
  fs::remove_all(dir_);
  settings_.emplace(dir_ / "settings");
  fs::create_directories(dir_ / "run");
  fs::permissions(dir_ / "run", fs::perms::owner_all);
  runtime_.emplace("XDG_RUNTIME_DIR", (dir_ / "run").string());
  tmpdir_.emplace("TMPDIR", (dir_ / "run").string());
  // The display state is shared by the whole process; without this a selection left by one test
  // would show in the next.
  display() = ItemDisplay{};
  doc_ = new CKGalleryDoc();
}

void TreasureTest::TearDown() {
  // The document goes while the private folders and environment are still in force; those are then
  // undone in reverse order.
  delete doc_;
  tmpdir_.reset();
  runtime_.reset();
  settings_.reset();
}

CKGallery* TreasureTest::make_gallery(int n, DWORD trusty, DWORD adopt) {
  gallery_ = new CKGallery("G", kTrustUserFolder, 0xFFFFFFFF, 0);
  EXPECT_EQ(gallery_->CreateFileA(path("g.gal").c_str()), 1);
  folder_ = new CKFolder("F", trusty, adopt, 7);
  gallery_->AddFolder(folder_, 1);
  // Odd items get a film of three frames, even ones none, so both kinds are present from two items
  // up.
  for (int i = 0; i < n; ++i) folder_->AddItem(make_item("item" + std::to_string(i), 4, 40, 30, i % 2 ? 3 : 0), 1);
  doc_->AddGallery(gallery_);
  doc_->ChangeGallery(gallery_);
  gallery_->SetCurrentFolder(folder_, 0);
  doc_->SetCurrentFolder(folder_);
  gallery::SaveGalleryAndNotify(gallery_, nullptr);
  return gallery_;
}

}  // namespace treasure::testing
