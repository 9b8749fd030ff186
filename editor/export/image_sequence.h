// Numbered picture sequences of an animation (one file per frame, "title00000.bmp", ...) and the frame
// order every animation export shares: 0, 1, 2, ... or, in ping mode, the even frames ascending and then
// the odd frames descending.
#pragma once

#include <cstdint>
#include <string>

#include "editor/export/picture_writers.h"

namespace editor::exporting {

// The file of output number i: the path up to its last ".", i as five digits, then the extension.
std::string SequenceFileName(const std::string& path, std::int32_t i);

// Frame walk of the exports: frame(), then advance() after each output.
class FrameWalk {
 public:
  FrameWalk(std::int32_t count, bool pingMode) : count_(count), ping_(pingMode), step_(pingMode ? 2 : 1) {}
  std::int32_t frame() const { return frame_; }
  void advance();

 private:
  std::int32_t count_;
  bool ping_;
  std::int32_t frame_ = 0;
  std::int32_t step_;
};

// Writes `count` frames as files of `format` (kinds 0 BMP, 1 GIF, 2 JPEG, 3 Targa), the progress total
// being `steps` plus the mesh rebuilds. Stops at the first failure or at Esc; the files written stay.
// Returns 0 when every file was written, 1 when cancelled, else the failing writer's result.
int WriteImageSequence(ExportContext& ctx, const std::string& path, PictureFormat& format, std::int32_t count,
                       std::int32_t steps);

}  // namespace editor::exporting
