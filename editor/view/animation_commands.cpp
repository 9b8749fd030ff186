// The title view's key-frame commands and animation playback: one interpolated frame per idle step,
// rendered from the document's working record without anti-aliasing.
#include "editor/document/animation_settings.h"
#include "editor/document/title_groups.h"
#include "editor/view/edit_values.h"
#include "editor/view/title_view.h"
#include "engine/support/message_box.h"

namespace editor {

// Hands the renderer back from the working record to the current key frame. Only the groups in the
// interpolator's difference are applied again, since these are what playback changed. The picture
// is not redrawn here; OnStop and OnGoToKeyFrame do that.
void CTitleForgeView::StopPlayback() {
  if (!playing) return;
  if (app_.playingView == this) app_.playingView = nullptr;
  playing = 0;
  if (renderer_) {
    renderer_->SetDisplayAntiAlias(true);
    renderer_->SetRecord(doc_.current);
    renderer_->ApplyChanges(static_cast<std::uint32_t>(doc_.interpolator->difference));
  }
  // The controls show the key frame the picture shows again.
  RefreshAttributePage();
  RefreshLocationBar(false);
}

void CTitleForgeView::OnStop() {
  if (!playing) return;
  StopPlayback();
  if (renderer_) renderer_->Redraw();
}

// Brings the shown key frame in line with settings.currentKeyFrame, which the caller sets first.
// The renderer gets the new record even when the key frames are equal, but then nothing is rebuilt
// or redrawn.
void CTitleForgeView::GoToKeyFrame() {
  if (doc_.shownKeyFrame == doc_.settings.currentKeyFrame) return;
  doc_.SwitchKeyFrame();
  if (!renderer_) return;
  renderer_->SetRecord(doc_.current);
  const std::int32_t m = doc_.interpolator->ComputeDifference();
  if (m != 0) {
    renderer_->ApplyChanges(static_cast<std::uint32_t>(m));
    RefreshAttributePage();
    RefreshLocationBar(false);
    renderer_->Redraw();
  }
}

void CTitleForgeView::OnGoToKeyFrame(int k) {
  if (playing) {
    StopPlayback();
    // The key frame is already the current one, so the function returns below and this is the only
    // redraw after playback.
    if (doc_.settings.currentKeyFrame == k && renderer_) renderer_->Redraw();
  }
  if (doc_.settings.currentKeyFrame == k) return;
  // Taking the focus commits text still being typed, so it must happen before the undo entry and
  // the switch, or the text would land in the other key frame.
  if (focus_) focus_();
  doc_.PushUndo(kGroupAnimation);
  doc_.settings.currentKeyFrame = k;
  GoToKeyFrame();
  RefreshTitleControls();
  doc_.SetModifiedFlag(true);
}

void CTitleForgeView::OnPingMode() {
  doc_.settings.bounce = doc_.settings.bounce ? 0 : 1;
  if (playing) {
    // Playback restarts forwards, because a step of -1 left from bouncing would run below frame 0
    // in loop mode, which checks only the upper end.
    playFrame = 0;
    playStep = 1;
  }
}

void CTitleForgeView::OnPlay() {
  if (app_.playingView != nullptr || !renderer_) return;
  if (focus_) focus_();
  if (doc_.settings.frameCount < 2) return;
  if (doc_.current->charCount == 0) {
    engine::AppMessageBox(kMsgNoText);
    return;
  }
  const std::uint32_t d = static_cast<std::uint32_t>(doc_.UpdateDifference());
  if (d == 0) return;
  // With bit 31 clear a loop leaves out the last frame, so of two frames only frame 0 would ever
  // be shown.
  if ((d & 0x80000000u) == 0 && doc_.settings.frameCount == 2) return;
  if ((d & 0x3u) != 0 && engine::AppMessageBox(kMsgSlowAnimation, std::nullopt, std::nullopt,
                                               engine::kMbOkCancel | engine::kMbIconExclamation) == engine::kIdCancel)
    return;
  // Playback state changes only after every check and the Cancel answer, so a refused Play leaves
  // nothing to reset. From here on the renderer draws the working record.
  app_.playingView = this;
  playing = 1;
  playFrame = 0;
  playStep = 1;
  renderer_->SetRecord(&doc_.working);
  renderer_->SetDisplayAntiAlias(false);
}

void CTitleForgeView::AnimationTick() {
  if (!playing || !renderer_) return;
  if (app_.activeView != this) {
    OnStop();
    return;
  }
  const std::uint32_t d = static_cast<std::uint32_t>(doc_.interpolator->difference);
  doc_.interpolator->InterpolateFrame(playFrame);
  renderer_->ApplyChanges(d);
  renderer_->Redraw();
  const std::int32_t n = doc_.settings.frameCount;
  playFrame += playStep;
  // Bouncing turns round without showing an end frame twice: with 5 frames the order is 0 1 2 3 4
  // 3 2 1 0 1.
  if (doc_.settings.bounce == 1) {
    if (playFrame >= n) {
      playFrame = n - 2;
      playStep = -1;
    } else if (playFrame < 0) {
      playFrame = 1;
      playStep = 1;
    }
  } else {
    // With 5 frames the loop runs 0 to 3 when bit 31 is clear and 0 to 4 when it is set.
    const std::int32_t loop = (d & 0x80000000u) == 0 ? n - 1 : n;
    if (playFrame >= loop) playFrame = 0;
  }
}

void CTitleForgeView::OnFrameCountEdit() {
  FrameControls* c = window_.Controls();
  if (!active() || c == nullptr) return;
  std::int32_t n = 0;
  if (!ReadIntEdit(kIdFrameCountEdit, c->AnimationBar(), kMinFrameCount, kMaxFrameCount, n)) return;
  if (n == doc_.settings.frameCount) return;
  doc_.PushUndo(kGroupAnimation);
  doc_.settings.frameCount = n;
  doc_.SetModifiedFlag(true);
  // The current position may lie beyond the new count, so playback starts again at frame 0.
  if (playing) {
    playFrame = 0;
    playStep = 1;
  }
}

}  // namespace editor
