/*
 * Makes picture data with known contents and a clean new document for the clipboard tests. Pixel
 * bytes are derived from coordinates, so a flipped or shifted row shows up in a comparison.
 */
#include "editor/app/tests/clipboard_fixture.h"

#include <cstring>

#include "editor/app/strings/editor_strings.h"
#include "engine/support/app_strings.h"
#include "platform/win/global_memory.h"

namespace editor::testing {

std::vector<std::uint8_t> MakeDib(int w, int h, int bits) {
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and get a
  // stride of 16.
  const int stride = ((w * bits / 8) + 3) / 4 * 4;
  std::vector<std::uint8_t> d(40 + std::size_t(stride) * h, 0);
  auto put = [&](int at, std::uint32_t v, int n) {
    // Writes n bytes with the lowest first, the byte order of DIB headers, whatever the host's own
    // order.
    for (int i = 0; i < n; ++i) d[at + i] = std::uint8_t(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, std::uint32_t(w), 4);
  put(8, std::uint32_t(h), 4);
  put(12, 1, 2);
  put(14, std::uint32_t(bits), 2);
  // At other depths the pixel bytes stay zero.
  if (bits == 24)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // A positive height means bottom-up storage, so y = 0 goes into the last row.
        std::uint8_t* p = d.data() + 40 + std::size_t(h - 1 - y) * stride + x * 3;
        p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 7;
      }
  return d;
}

title::ImageBuffer MakeImage(int w, int h, int seed) {
  title::ImageBuffer img;
  img.allocate(24, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.mutable_row(y) + x * 3;
      p[0] = std::uint8_t(seed + x), p[1] = std::uint8_t(seed + y), p[2] = std::uint8_t(seed);
    }
  return img;
}

HGLOBAL FakePictures::CreateDIB(std::int32_t w, std::int32_t h) {
  ++dibs;
  dibSizes.emplace_back(w, h);
  const std::vector<std::uint8_t> d = MakeDib(w, h);
  HGLOBAL g = platform::win::GlobalAlloc(platform::win::GHND, d.size());
  // The block must be locked to get an address; after unlocking, the handle passes to the caller.
  std::memcpy(platform::win::GlobalLock(g), d.data(), d.size());
  platform::win::GlobalUnlock(g);
  return g;
}

std::int32_t FakePictures::GetImage32(title::ImageBuffer& image) {
  if (!image.allocate(32, width, height)) return 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.mutable_row(y) + x * 4;
      p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 200, p[3] = std::uint8_t(x + y);
    }
  return 1;
}

ClipboardFixture::ClipboardFixture() {
  engine::SetAppStringTable(&EditorStrings());
  doc.OnNewDocument();
  doc.SetModifiedFlag(false);
}

// Passing false gives the commands a null renderer, to test them without pictures.
ClipboardContext ClipboardFixture::context(bool withRenderer) {
  return ClipboardContext{doc, scene, clipboard, quality, withRenderer ? &pictures : nullptr, nullptr, false, {}};
}

}  // namespace editor::testing
