// Test helpers for CD3DRender: a window that records what is presented, a message-box sink that records
// boxes, a fixture that pins the triangulator seed and resets the process-wide settings, and picture
// helpers (24-bit images of surfaces, BMP files for the outside reader).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/d3d_render.h"
#include "engine/support/testing/recording_boxes.h"
#include "platform/d3d/fault_hook.h"
#include "platform/d3d/memory_window.h"

namespace rendertest {

using namespace platform::d3d;

using MemoryWindow = platform::d3d::MemoryWindow;

using engine::testing::RecordingBoxes;

// Counts viewport renders without failing any, for as long as it lives.
struct RenderCounter {
  int renders = 0;
  FaultHook previous;
  RenderCounter() {
    previous = set_fault_hook([this](std::string_view op) {
      if (op == "Viewport::Render") ++renders;
      return DD_OK;
    });
  }
  ~RenderCounter() { set_fault_hook(previous); }
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<engine::CD3DRender> make(int depth = 32, int w = 160, int h = 120, bool onScreen = true);
  title::TitleRecord record;
  MemoryWindow window;
  RecordingBoxes boxes;
};

// A surface's pixels as 24-bit blue, green, red rows (3 x width per row).
std::vector<std::uint8_t> surface_bgr(const Surface& s, int w, int h);
// Counts of pixels that are not the background colour (black).
int lit_pixels(const std::vector<std::uint8_t>& bgr);
// Writes a bottom-up 24-bit BMP file.
void write_bmp(const std::filesystem::path& path, int w, int h, const std::vector<std::uint8_t>& bgr_top_down);
// A filled 24-bit image of one colour.
title::ImageBuffer solid_image(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r);

}  // namespace rendertest

namespace rendertest {
// Reads a bottom-up 24-bit BMP file into top-down blue, green, red rows; false when it is not one.
bool read_bmp(const std::filesystem::path& path, int& w, int& h, std::vector<std::uint8_t>& bgr);
}  // namespace rendertest
