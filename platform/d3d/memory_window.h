// A window that keeps what was presented to it as 24-bit blue, green, red rows: the presenter for tests and
// for renderers that draw without a screen. The application's wx adapter implements Window the same way
// and shows the pixels instead.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d/surface.h"

namespace platform::d3d {

class MemoryWindow : public Window {
 public:
  // Client (0, 0) lies at `origin` on the screen.
  explicit MemoryWindow(POINT origin = {10, 20}) : origin_(origin) {}
  POINT client_to_screen(POINT p) const override { return {p.x + origin_.x, p.y + origin_.y}; }
  void present(const std::uint8_t* pixels, long pitch, const PixelFormat& format, int width, int height,
               POINT screen_origin) override;

  int presents = 0;
  int width = 0;
  int height = 0;
  POINT origin{};                 // screen position of the last picture
  std::vector<std::uint8_t> bgr;  // width * 3 bytes per row, top-down

 private:
  POINT origin_;
};

}  // namespace platform::d3d
