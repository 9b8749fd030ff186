/*
 * Checks pixel formats, surface creation, locking, blits, loss and presenting to a window, and
 * with them the fault hook and the device list. Surfaces are filled and read through small helpers
 * that go by the format's channel layout, so one test can run over several formats. The creatable
 * formats and the device list outlive the objects of a test, so a test that changes them resets
 * them before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/d3d/direct_draw.h"
#include "platform/d3d/fault_hook.h"
#include "platform/d3d/memory_window.h"

using namespace platform::d3d;

namespace {

// A failed creation is recorded with EXPECT, since the ASSERT macros return without a value and
// cannot stand in a function that returns one. The caller may then get an empty pointer.
std::shared_ptr<Surface> make(DirectDraw& dd, int w, int h, const PixelFormat& f) {
  SurfaceDesc d;
  d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  d.width = w;
  d.height = h;
  d.format = f;
  std::shared_ptr<Surface> s;
  EXPECT_EQ(dd.CreateSurface(d, &s), DD_OK);
  return s;
}

// The cooperative level has to be set before any surface is made; CreateSurface refuses otherwise.
std::shared_ptr<DirectDraw> ddraw() {
  std::shared_ptr<DirectDraw> dd;
  EXPECT_EQ(DirectDrawCreate(&dd), DD_OK);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  return dd;
}

void put(Surface& s, int x, int y, Rgb8 c) {
  ChannelLayout(s.format()).write(s.bits() + y * s.pitch() + x * s.format().bytes_per_pixel(), c);
}
// The const reference picks the read-only bits(), which leaves the generation alone, while put
// takes the writable one and counts as a write.
Rgb8 get(const Surface& s, int x, int y) {
  return ChannelLayout(s.format()).read(s.bits() + y * s.pitch() + x * s.format().bytes_per_pixel());
}

}  // namespace

TEST(PixelFormat, ChannelsOfEveryFormat) {
  // b0 and b1 are the first two bytes in memory. They pin down the byte order, which a write and
  // read back through the same layout could not show. Pure red in 565 is 0xF800, stored low byte
  // first as 0x00, 0xF8; five bits keep 255 as 31, read back as 31 * 8 = 248.
  struct Case {
    PixelFormat f;
    Rgb8 in, out;
    std::uint8_t b0, b1;
  } cases[] = {
      {format_565(), {255, 255, 255}, {248, 252, 248}, 0xFF, 0xFF},
      {format_565(), {255, 0, 0}, {248, 0, 0}, 0x00, 0xF8},
      {format_555(), {0, 255, 0}, {0, 248, 0}, 0xE0, 0x03},
      {format_bgr24(), {1, 2, 3}, {1, 2, 3}, 3, 2},
      {format_rgb24(), {1, 2, 3}, {1, 2, 3}, 1, 2},
      {format_bgrx32(), {1, 2, 3}, {1, 2, 3}, 3, 2},
      {format_rgbx32(), {1, 2, 3}, {1, 2, 3}, 1, 2},
  };
  for (const Case& c : cases) {
    ChannelLayout l(c.f);
    std::uint8_t px[4] = {};
    l.write(px, c.in);
    EXPECT_EQ(px[0], c.b0) << c.f.bits;
    EXPECT_EQ(px[1], c.b1) << c.f.bits;
    const Rgb8 back = l.read(px);
    EXPECT_EQ(back.r, c.out.r);
    EXPECT_EQ(back.g, c.out.g);
    EXPECT_EQ(back.b, c.out.b);
  }
  // 0x07E0 has bits 5 to 10 set: a shift of 5 and a width of 6.
  EXPECT_EQ(mask_shift(0x07E0), 5);
  EXPECT_EQ(mask_width(0x07E0), 6);
}

// Rows of colour entries into every 24- and 32-bit layout, at every length around the widths written a
// vector at a time: each pixel as the layout writes it, the fourth byte 0xFF, nothing past the row.
TEST(PixelFormat, ColourRowsOfEveryLength) {
  std::vector<std::uint32_t> argb(40);
  // The product is cut to 32 bits and shifted into the three colour bytes: entry 1 is 0x5A9E3779.
  // The top byte is not 0xFF, so a writer that copied it into the fourth byte would be caught.
  for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0x5A000000u | std::uint32_t(i * 2654435761u) >> 8;
  for (const PixelFormat& f : {format_bgr24(), format_rgb24(), format_bgrx32(), format_rgbx32()}) {
    const ColourRowWriter write = colour_row_writer(f);
    ASSERT_NE(write, nullptr);
    const int bpp = f.bytes_per_pixel();
    for (int n = 0; n <= 40; ++n) {
      // Sixteen spare bytes follow the row; they must still hold 0xAB afterwards, also for n = 0,
      // where nothing at all may be written.
      std::vector<std::uint8_t> out(std::size_t(n) * bpp + 16, 0xAB);
      write(argb.data(), out.data(), n);
      for (int x = 0; x < n; ++x) {
        const Rgb8 c = ChannelLayout(f).read(out.data() + std::size_t(x) * bpp);
        ASSERT_EQ(c.r, std::uint8_t(argb[x] >> 16)) << f.bits << " " << n << " " << x;
        ASSERT_EQ(c.g, std::uint8_t(argb[x] >> 8));
        ASSERT_EQ(c.b, std::uint8_t(argb[x]));
        if (bpp == 4) {
          ASSERT_EQ(out[std::size_t(x) * 4 + 3], 0xFF);
        }
      }
      for (std::size_t i = std::size_t(n) * bpp; i < out.size(); ++i) ASSERT_EQ(out[i], 0xAB) << f.bits << " " << n;
    }
  }
}

// A surface's generation changes with every write and with nothing else, and no two surfaces share one.
TEST(Surface, GenerationFollowsWrites) {
  auto dd = ddraw();
  auto s = make(*dd, 4, 4, format_bgr24()), t = make(*dd, 4, 4, format_bgr24());
  EXPECT_NE(s->generation(), t->generation());
  std::uint64_t g = s->generation();
  const std::uint64_t source = t->generation();
  SurfaceDesc d;
  // A read-only lock is not a write, so the generation read before it must still hold after
  // Unlock.
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_READONLY), DD_OK);
  s->Unlock();
  EXPECT_EQ(std::as_const(*s).bits()[0], 0);
  EXPECT_EQ(s->generation(), g);
  ASSERT_EQ(s->Blt(nullptr, t.get(), nullptr, 0), DD_OK);
  EXPECT_NE(s->generation(), g);
  // Being the source of a blit is reading, not writing.
  EXPECT_EQ(t->generation(), source);
  g = s->generation();
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WRITEONLY), DD_OK);
  s->Unlock();
  EXPECT_NE(s->generation(), g);
  g = s->generation();
  // A store through a plain pointer goes unnoticed by the surface, so asking for the writable
  // bits() has to change the generation.
  s->bits()[0] = 1;
  EXPECT_NE(s->generation(), g);
}

TEST(Surface, PitchLockAndBusy) {
  auto dd = ddraw();
  auto s = make(*dd, 5, 3, format_bgr24());
  EXPECT_EQ(s->pitch(), 16);  // 15 bytes padded to 4
  SurfaceDesc d;
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(d.pitch, 16);
  EXPECT_NE(d.surface, nullptr);
  // The first lock is still held. A second one fails at once instead of nesting, and a single
  // Unlock releases the surface.
  EXPECT_EQ(s->Lock(nullptr, &d, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->Unlock(), DD_OK);
  EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
  RECT r{1, 1, 3, 2};
  ASSERT_EQ(s->Lock(&r, &d, 0), DD_OK);
  // The pointer starts at the rectangle's corner (1, 1): one row of 16 bytes plus one pixel of 3.
  EXPECT_EQ(d.surface, s->bits() + 16 + 3);
  s->Unlock();
  // The right edge 6 is past the width of 5.
  RECT bad{0, 0, 6, 1};
  EXPECT_EQ(s->Lock(&bad, &d, 0), DDERR_INVALIDRECT);
}

TEST(Surface, CreationRules) {
  std::shared_ptr<DirectDraw> dd;
  ASSERT_EQ(DirectDrawCreate(&dd), DD_OK);
  SurfaceDesc d;
  d.width = 4;
  d.height = 4;
  std::shared_ptr<Surface> s;
  EXPECT_EQ(dd->CreateSurface(d, &s), DDERR_NOCOOPERATIVELEVELSET);
  dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  dd->set_display_depth(16);
  ASSERT_EQ(dd->CreateSurface(d, &s), DD_OK);
  EXPECT_EQ(s->format(), format_565());  // bits 0: the display's format
  d.format = PixelFormat{24};
  ASSERT_EQ(dd->CreateSurface(d, &s), DD_OK);
  EXPECT_EQ(s->format(), format_bgr24());  // first creatable 24-bit format
  // The 2^40 pixels must be counted in more than 32 bits, where the product would wrap to 0 and
  // look small.
  d.width = 1 << 20;
  d.height = 1 << 20;
  EXPECT_EQ(dd->CreateSurface(d, &s), DDERR_OUTOFMEMORY);
  // The height is still huge, yet the zero width is what gets reported.
  d.width = 0;
  EXPECT_EQ(dd->CreateSurface(d, &s), DDERR_INVALIDPARAMS);
  set_creatable_formats({format_rgbx32()});
  // The size is made valid again, so the missing 24-bit format is the one reason left for the
  // refusal.
  d.width = d.height = 2;
  d.format = PixelFormat{24};
  EXPECT_EQ(dd->CreateSurface(d, &s), DDERR_INVALIDPIXELFORMAT);
  int seen = 0;
  dd->EnumSurfaces(DDENUMSURFACES_CANBECREATED, SurfaceDesc{}, [&](const SurfaceDesc& f) {
    EXPECT_EQ(f.format, format_rgbx32());
    ++seen;
    return D3DENUMRET_OK;
  });
  EXPECT_EQ(seen, 1);
  // Later tests make 24-bit surfaces, which the one-format list set above would refuse.
  reset_display_settings();
}

TEST(Surface, BlitsConvertAndStretch) {
  auto dd = ddraw();
  // The four pixels differ in each channel, so a swapped channel, row or column shows up in the
  // values read back.
  auto src = make(*dd, 2, 2, format_rgb24());
  put(*src, 0, 0, {10, 20, 30});
  put(*src, 1, 0, {40, 50, 60});
  put(*src, 0, 1, {70, 80, 90});
  put(*src, 1, 1, {200, 210, 220});
  for (const PixelFormat& f : {format_bgr24(), format_bgrx32(), format_rgbx32()}) {
    auto dst = make(*dd, 2, 2, f);
    ASSERT_EQ(dst->Blt(nullptr, src.get(), nullptr, DDBLT_WAIT), DD_OK);
    EXPECT_EQ(get(*dst, 1, 1).r, 200);
    EXPECT_EQ(get(*dst, 1, 1).b, 220);
    EXPECT_EQ(get(*dst, 0, 0).g, 20);
  }
  // From 2 x 2 to 4 x 6, each source pixel fills a block 2 wide and 3 high. (1, 2) still falls in
  // the first block and reads 10; (2, 0) starts the next column and reads 40.
  auto big = make(*dd, 4, 6, format_bgrx32());
  ASSERT_EQ(big->Blt(nullptr, src.get(), nullptr, DDBLT_WAIT), DD_OK);
  EXPECT_EQ(get(*big, 0, 0).r, 10);
  EXPECT_EQ(get(*big, 1, 2).r, 10);
  EXPECT_EQ(get(*big, 2, 0).r, 40);
  EXPECT_EQ(get(*big, 3, 5).r, 200);
  // The source pixel (1, 0), with red 40, replaces (0, 5), which held red 70 from the stretch.
  RECT part{1, 0, 2, 1};
  RECT to{0, 5, 1, 6};
  ASSERT_EQ(big->Blt(&to, src.get(), &part, 0), DD_OK);
  EXPECT_EQ(get(*big, 0, 5).r, 40);
  RECT outside{0, 0, 3, 1};
  EXPECT_EQ(big->Blt(nullptr, src.get(), &outside, 0), DDERR_INVALIDRECT);
}

TEST(Surface, LostAndRestoreThroughTheHook) {
  auto dd = ddraw();
  auto s = make(*dd, 2, 2, format_bgrx32());
  auto t = make(*dd, 2, 2, format_bgrx32());
  EXPECT_EQ(s->IsLost(), DD_OK);
  {
    // Skips no call and fails one. The surface remembers the loss, so the later checks need no
    // fault in place.
    ScopedFault lost("Surface::IsLost", DDERR_SURFACELOST, 0, 1);
    EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
  }
  EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);  // stays lost until restored
  SurfaceDesc d;
  EXPECT_EQ(s->Lock(nullptr, &d, 0), DDERR_SURFACELOST);
  // The target is intact; a lost source is enough to stop the blit.
  EXPECT_EQ(t->Blt(nullptr, s.get(), nullptr, 0), DDERR_SURFACELOST);
  {
    // While this fault stands Restore reports its code; once the block ends, the next call can
    // bring the surface back.
    ScopedFault fail("Surface::Restore", DDERR_GENERIC);
    EXPECT_EQ(s->Restore(), DDERR_GENERIC);
  }
  EXPECT_EQ(s->Restore(), DD_OK);
  EXPECT_EQ(s->IsLost(), DD_OK);
}

TEST(Surface, PrimaryPresentsThroughTheClipperWindow) {
  auto dd = ddraw();
  SurfaceDesc d;
  d.caps = DDSCAPS_PRIMARYSURFACE;
  std::shared_ptr<Surface> primary;
  ASSERT_EQ(dd->CreateSurface(d, &primary), DD_OK);
  auto view = make(*dd, 8, 4, format_bgrx32());
  put(*view, 2, 1, {9, 8, 7});
  // The primary reaches the screen through a clipper's window, so a blit before one is attached is
  // refused.
  EXPECT_EQ(primary->Blt(nullptr, view.get(), nullptr, 0), DDERR_NOCLIPPERATTACHED);
  std::shared_ptr<Clipper> clip;
  ASSERT_EQ(dd->CreateClipper(0, &clip), DD_OK);
  // The client area starts at (100, 50) on the screen.
  MemoryWindow win({100, 50});
  EXPECT_EQ(clip->SetHWnd(0, nullptr), DDERR_NOHWND);
  ASSERT_EQ(clip->SetHWnd(0, &win), DD_OK);
  ASSERT_EQ(primary->SetClipper(clip), DD_OK);
  RECT src{2, 1, 6, 3};
  // Screen coordinates: the client origin plus the source corner (2, 1) gives (102, 51). Both
  // rectangles are 4 x 2, so nothing is stretched.
  RECT dst{102, 51, 106, 53};
  ASSERT_EQ(primary->Blt(&dst, view.get(), &src, DDBLT_WAIT), DD_OK);
  EXPECT_EQ(win.presents, 1);
  EXPECT_EQ(win.width, 4);
  EXPECT_EQ(win.height, 2);
  EXPECT_EQ(win.origin.x, 102);
  // The pixel put at (2, 1) is the source rectangle's corner and so comes first in the window. Its
  // bytes lie in the order blue, green, red: 7, 8, 9.
  EXPECT_EQ(win.bgr[2], 9);
  EXPECT_EQ(win.bgr[0], 7);
  EXPECT_EQ(win.client_to_screen({2, 1}).x, 102);
}

TEST(FaultHook, SkipTimesAndNesting) {
  ScopedFault outer("CreateClipper", DDERR_GENERIC);
  {
    // Lets one call pass, then fails one: of the three calls below the second fails, and hits
    // counts that failure alone.
    ScopedFault inner("DirectDrawCreate", DDERR_OUTOFMEMORY, 1, 1);
    std::shared_ptr<DirectDraw> dd;
    EXPECT_EQ(DirectDrawCreate(&dd), DD_OK);
    EXPECT_EQ(DirectDrawCreate(&dd), DDERR_OUTOFMEMORY);
    EXPECT_EQ(DirectDrawCreate(&dd), DD_OK);
    EXPECT_EQ(inner.hits(), 1);
    // The outer fault names another entry point and stays in force inside the inner scope.
    EXPECT_EQ(check_fault("CreateClipper"), DDERR_GENERIC);
  }
  // The inner fault went with its scope, while the outer one still answers on the next line.
  EXPECT_EQ(check_fault("DirectDrawCreate"), DD_OK);
  EXPECT_EQ(check_fault("CreateClipper"), DDERR_GENERIC);
}

TEST(DeviceEnumeration, DefaultAndFakeLists) {
  std::shared_ptr<DirectDraw> dd;
  DirectDrawCreate(&dd);
  std::shared_ptr<Direct3D> d3d;
  ASSERT_EQ(dd->QueryInterface(&d3d), DD_OK);
  int count = 0;
  d3d->EnumDevices(
      [&](const GUID& g, const std::string&, const std::string& name, const DeviceDesc& hw, const DeviceDesc& sw) {
        ++count;
        EXPECT_EQ(g, software_rgb_device());
        EXPECT_EQ(name, "RGB Emulation");
        // A zero colour model in the hardware description marks a software device; its abilities
        // are in the second description.
        EXPECT_EQ(hw.color_model, 0u);
        EXPECT_EQ(sw.color_model, std::uint32_t(D3DCOLOR_RGB));
        EXPECT_EQ(sw.render_depths, std::uint32_t(DDBD_16 | DDBD_24 | DDBD_32));
        return D3DENUMRET_OK;
      });
  EXPECT_EQ(count, 1);
  std::vector<DeviceInfo> fake(3, default_devices()[0]);
  set_device_list(fake);
  count = 0;
  // The callback cancels on its second call, so the third of the three listed devices is not
  // visited.
  d3d->EnumDevices([&](auto&&...) { return ++count == 2 ? D3DENUMRET_CANCEL : D3DENUMRET_OK; });
  EXPECT_EQ(count, 2);
  // The list is not tied to this DirectDraw object, so the fake one would otherwise stay for
  // whatever runs next.
  reset_device_list();
  ScopedFault f("EnumDevices", DDERR_GENERIC);
  EXPECT_EQ(d3d->EnumDevices([](auto&&...) { return D3DENUMRET_OK; }), DDERR_GENERIC);
}
