/*
 * Renders the frames of an animation one by one and writes each to its own numbered file. The
 * renderer is pointed at the working record during the loop and returned to the current one
 * afterwards, whether the loop finished, failed or was cancelled.
 */
#include "editor/export/image_sequence.h"

#include <cstdio>

namespace editor::exporting {

// The number goes before the extension: "out/pic.bmp" with 7 gives "out/pic00007.bmp".
std::string SequenceFileName(const std::string& path, std::int32_t i) {
  const std::size_t dot = path.rfind('.');
  // A dot inside a folder name is no extension.
  const std::size_t slash = path.find_last_of("/\\");
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  char number[16];
  std::snprintf(number, sizeof number, "%05d", int(i));
  return has_ext ? path.substr(0, dot) + number + path.substr(dot) : path + number;
}

void FrameWalk::advance() {
  const std::int32_t before = frame_;
  frame_ += step_;
  // The turn shifts to the frames of the other parity. With 5 frames and a step of 2, frame 3 is
  // followed by 4 and frame 4 by 3, then the walk goes down by twos.
  if (ping_ && step_ > 0 && frame_ >= count_) {
    step_ = -2;
    frame_ = before + 2 - 1;
    if (frame_ >= count_) frame_ = before + 2 - 3;
  }
}

int WriteImageSequence(ExportContext& ctx, const std::string& path, PictureFormat& format, std::int32_t count,
                       std::int32_t steps) {
  CTitleForgeDoc& doc = ctx.doc;
  const std::uint32_t d = std::uint32_t(doc.UpdateDifference());
  ctx.renderer->SetRecord(&doc.working);
  // One rebuild is counted per frame, plus one for restoring the current record.
  ctx.progress.Begin(steps + ctx.renderer->RebuildCost(d) * (count + 1), true);
  FrameWalk walk(count, doc.settings.bounce != 0);
  int result = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    doc.interpolator->InterpolateFrame(walk.frame());
    ctx.renderer->ApplyChanges(d);
    if (ctx.progress.Cancelled()) break;
    result = WritePicture(ctx, SequenceFileName(path, i), format);
    if (result != 0 || ctx.progress.Cancelled()) break;
    walk.advance();
  }
  const bool cancelled = ctx.progress.Cancelled();
  ctx.renderer->SetRecord(doc.current);
  if (!cancelled) {
    ctx.renderer->ApplyChanges(d);
    ctx.progress.End();
    return result;
  }
  ctx.progress.End();
  ctx.renderer->ApplyChanges(d);
  ctx.renderer->Redraw();
  // A writer's error code wins over the cancellation, which alone returns 1.
  return result != 0 ? result : 1;
}

}  // namespace editor::exporting
