#include <gtest/gtest.h>

#include "engine/render/tests/render_fixture.h"
#include "platform/d3d/fault_hook.h"
#include "platform/win/global_memory.h"

using namespace rendertest;
using engine::CD3DRender;

TEST_F(RenderTest, ConstructionFailureTable) {
  struct Case {
    const char* op;
    int skip;
    int id;
    const char* log;
  } cases[] = {
      {"DirectDrawCreate", 0, 8004, "CD3DRender::CD3DRender(DirectDrawCreate)"},
      {"SetCooperativeLevel", 0, 8003, "CD3DRender::CD3DRender(SetCooperativeLevel)"},
      {"CreateSurface,Primary", 0, 8005, "CD3DRender::CD3DRender(CreateSurface)"},
      {"QueryInterface", 0, 8006, "CD3DRender::EnumDrivers(QueryInterface)"},
      {"EnumDevices", 0, 8006, "CD3DRender::EnumDrivers(EnumDevices)"},
      {"Direct3DRMCreate", 0, 8006, "CD3DRender::CD3DRender(Direct3DRMCreate)"},
      {"CreateFrame", 0, 8006, "CD3DRender::CD3DRender(CreateFrame,m_scene)"},
      {"CreateFrame", 1, 8006, "CD3DRender::CD3DRender(CreateFrame,m_camera)"},
      {"DirectDrawCreateClipper", 0, 8004, "CD3DRender::CD3DRender(DirectDrawCreateClipper)"},
      {"SetHWnd", 0, 8004, "CD3DRender::CD3DRender(SetHWnd)"},
      {"SetClipper", 0, 8004, "CD3DRender::CD3DRender(SetClipper)"},
      {"CreateSurface", 0, 8005, "CD3DRender::CreateDevAndView(CreateSurface,Back)"},
      {"CreateDeviceFromSurface", 0, 8006, "CD3DRender::CreateDevAndView(CreateDeviceFromSurface)"},
      {"CreateViewport", 0, 8003, "CD3DRender::CreateDevAndView()"},
      {"SetDither", 0, 8003, "CD3DRender::SetRenderState(SetDither)"},
      {"SetShades", 0, 8003, "CD3DRender::SetRenderState(SetShadesColors)"},
      {"CreateMeshBuilder", 0, 8004, "CD3DRender::CD3DRender()"},
      {"CreateLightRGB", 2, 8004, "CD3DRender::CD3DRender()"},
  };
  for (const Case& c : cases) {
    ScopedFault f(c.op, DDERR_OUTOFMEMORY, c.skip, 1);
    auto r = make();
    EXPECT_EQ(r->m_initialised, 0) << c.op;
    EXPECT_EQ(r->m_messageId, c.id) << c.op;
    EXPECT_EQ(r->m_logText, c.log) << c.op;
    EXPECT_EQ(r->m_lastResult, DDERR_OUTOFMEMORY) << c.op;
    EXPECT_TRUE(boxes.texts.empty()) << "construction shows nothing";
  }
  // No device for the depth: 8007 without a log text.
  auto r = make(8);
  EXPECT_EQ(r->m_initialised, 0);
  EXPECT_EQ(r->m_messageId, 8007);
  EXPECT_EQ(r->m_logText, "");
  auto ok = make();
  EXPECT_EQ(ok->m_initialised, 1);
  EXPECT_EQ(ok->m_messageId, 0);
  EXPECT_EQ(ok->m_buildStatus, 0);
}

TEST_F(RenderTest, DeviceChoiceOverFakeLists) {
  auto dev = [](int n, std::uint32_t hwModel, std::uint32_t swModel, std::uint32_t depths) {
    DeviceInfo d = default_devices()[0];
    d.guid.bytes[15] = std::uint8_t(n);
    d.name = "device " + std::to_string(n);
    d.hardware = {hwModel, hwModel ? depths : 0};
    d.software = {swModel, depths};
    return d;
  };
  // The renderer creates its device from the chosen identifier; the stand-in accepts every listed one.
  struct Case {
    std::vector<DeviceInfo> list;
    int count, chosen;
  } cases[] = {
      // Two hardware devices and one software device: the software one.
      {{dev(1, D3DCOLOR_RGB, D3DCOLOR_NONE, DDBD_32), dev(2, D3DCOLOR_RGB, D3DCOLOR_NONE, DDBD_32),
        dev(3, D3DCOLOR_NONE, D3DCOLOR_RGB, DDBD_32)},
       3,
       2},
      // RGB over mono within one kind; the first stays otherwise.
      {{dev(1, D3DCOLOR_NONE, D3DCOLOR_MONO, DDBD_32), dev(2, D3DCOLOR_NONE, D3DCOLOR_RGB, DDBD_32),
        dev(3, D3DCOLOR_NONE, D3DCOLOR_RGB, DDBD_32)},
       3,
       1},
      // A hardware device after a software one is kept but not chosen; a device without the depth is skipped.
      {{dev(1, D3DCOLOR_NONE, D3DCOLOR_MONO, DDBD_32), dev(2, D3DCOLOR_RGB, D3DCOLOR_NONE, DDBD_32),
        dev(3, D3DCOLOR_NONE, D3DCOLOR_RGB, DDBD_16)},
       2,
       0},
      // Enumeration stops after five kept devices.
      {std::vector<DeviceInfo>(7, dev(9, D3DCOLOR_NONE, D3DCOLOR_RGB, DDBD_32)), 5, 0},
  };
  for (const Case& c : cases) {
    set_device_list(c.list);
    auto r = make();
    EXPECT_EQ(r->m_initialised, 1);
    EXPECT_EQ(r->m_deviceCount, c.count);
    EXPECT_EQ(r->m_chosenDevice, c.chosen);
  }
}

TEST_F(RenderTest, RecordCorrectionsAreWrittenBack) {
  record.scale = {0.0f, 40.0f, 39.9f};
  record.bevelIntensity = 25.0;
  auto r = make();
  EXPECT_EQ(record.scale[0], 1.0f);
  EXPECT_EQ(record.scale[1], 1.0f);
  EXPECT_EQ(record.scale[2], 39.9f);
  EXPECT_EQ(record.bevelIntensity, 0.0);
  record.bevelIntensity = 20.0;
  auto r2 = make();
  EXPECT_EQ(record.bevelIntensity, 20.0);
}

TEST_F(RenderTest, ResizeShrinkKeepsGrowRecreatesZeroIgnored) {
  auto r = make(32, 200, 100);
  ASSERT_EQ(r->m_initialised, 1);
  std::shared_ptr<Surface> first = r->m_view.surface;  // held, so a new one cannot take its address
  const int presents = window.presents;
  r->Resize(120, 80);
  EXPECT_EQ(r->m_view.surface, first);
  EXPECT_EQ(r->m_view.width, 120);
  EXPECT_EQ(r->m_view.allocatedWidth, 200);
  EXPECT_EQ(r->m_view.viewport->GetWidth(), 120);
  EXPECT_EQ(r->m_view.front, r->m_view.viewport->GetFront());  // the view volume was set anew
  r->Resize(300, 100);
  EXPECT_NE(r->m_view.surface, first);
  EXPECT_EQ(r->m_view.surface->width(), 300);
  EXPECT_GT(window.presents, presents);
  const int after = window.presents;
  auto* grown = r->m_view.surface.get();
  r->Resize(0, 50);
  EXPECT_EQ(r->m_view.surface.get(), grown);
  EXPECT_EQ(r->m_view.width, 300);
  EXPECT_EQ(window.presents, after);  // no redraw
}

TEST_F(RenderTest, PresentRules) {
  auto r = make(32, 64, 48);
  ASSERT_EQ(r->m_initialised, 1);
  ASSERT_EQ(r->Redraw(), 1);
  const int n = window.presents;
  EXPECT_EQ(window.width, 64);
  EXPECT_EQ(window.origin.x, 10);  // client origin in screen coordinates
  RECT empty{5, 5, 5, 20};
  EXPECT_TRUE(r->Present(&empty));
  EXPECT_EQ(window.presents, n);
  RECT part{0, 0, 30, 20};
  EXPECT_TRUE(r->Present(&part));
  EXPECT_EQ(window.width, 30);
  // A lost primary surface is restored and counts as success.
  r->m_primary->lose();
  EXPECT_TRUE(r->Present());
  EXPECT_EQ(r->m_primary->IsLost(), DD_OK);
  // An off-screen renderer has no primary surface.
  auto off = make(32, 64, 48, false);
  ASSERT_EQ(off->m_initialised, 1);
  EXPECT_EQ(off->m_view.surface, nullptr);
  EXPECT_EQ(off->m_view.width, 64);
  EXPECT_FALSE(off->Present());
  // It hands out pictures through the anti-aliasing target alone.
  title::ImageBuffer img;
  ASSERT_EQ(off->GetImage24(img), 1);
  EXPECT_EQ(img.width, 64);
  EXPECT_GT(lit_pixels(std::vector<std::uint8_t>(img.pixels(), img.pixels() + img.byte_size())), 100);
  HGLOBAL dib = off->CreateDIB(32, 24);
  EXPECT_NE(dib, 0u);
  platform::win::GlobalFree(dib);
}

TEST_F(RenderTest, LostSurfacesAreRestoredInOrder) {
  auto r = make(32, 64, 48);
  r->m_view.surface->lose();
  EXPECT_TRUE(r->RestoreSurfaces(false));
  EXPECT_EQ(r->m_view.surface->IsLost(), DD_OK);
  r->m_view.surface->lose();
  ScopedFault f("Surface::Restore", DDERR_GENERIC);
  EXPECT_FALSE(r->RestoreSurfaces(false));
  EXPECT_EQ(r->RenderView(), 1);  // a failed restore draws nothing but is no error
}
