// One off-screen render target of a CD3DRender: a system-memory surface with its Retained Mode device and
// viewport, the view-volume values last set, and for the anti-aliasing target its accumulation (blue, green,
// red and an unused fourth sum per pixel) and coverage buffers, and the averaged picture already
// box-filtered down, made while the passes were summed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/retained_mode.h"

namespace engine {

struct RenderTarget {
  // Sums per pixel: four, so that a pixel's sums line up with the bytes of its colour-buffer entry.
  static constexpr int kSums = 4;
  std::shared_ptr<platform::d3d::Surface> surface;
  std::shared_ptr<platform::d3d::Device> device;
  std::shared_ptr<platform::d3d::Viewport> viewport;
  std::vector<std::uint16_t> accumulation;  // kSums per pixel of the allocated size
  std::vector<std::uint8_t> coverage;       // 1 per pixel of the allocated size
  // The surface's pixels box-filtered by `filteredScale` (0xAARRGGBB per pixel of the reduced size,
  // `filteredWidth` x `filteredHeight`); it stands for the surface while the surface's generation is
  // `filteredGeneration`.
  std::vector<std::uint32_t> filtered;
  std::int32_t filteredWidth = 0;
  std::int32_t filteredHeight = 0;
  std::int32_t filteredScale = 0;
  std::uint64_t filteredGeneration = 0;
  std::int32_t allocatedWidth = 0;
  std::int32_t allocatedHeight = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitsPerPixel = 0;
  float front = -1.0f;
  float back = -1.0f;
  float fieldAngle = -1.0f;
  std::int32_t forceUpdate = 0;

  void FreeBuffers() {
    accumulation.clear();
    accumulation.shrink_to_fit();
    coverage.clear();
    coverage.shrink_to_fit();
    filtered.clear();
    filtered.shrink_to_fit();
    filteredGeneration = 0;
  }
  // The filtered picture of `s` by `scale`, or null when it does not stand for the surface's pixels.
  const std::uint32_t* FilteredFor(const platform::d3d::Surface& s, std::int32_t scale) const {
    return s.generation() == filteredGeneration && scale == filteredScale && !filtered.empty() ? filtered.data()
                                                                                               : nullptr;
  }
  void MarkViewVolumeUnknown() { front = back = fieldAngle = -1.0f; }
};

}  // namespace engine
