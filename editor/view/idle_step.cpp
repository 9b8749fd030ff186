#include "editor/view/idle_step.h"

#include "engine/support/message_box.h"

namespace editor {

bool RunIdleStep(AppState& state, const std::function<bool()>& frameworkIdle,
                 const std::function<void(CTitleForgeView&)>& playFrame) {
  const bool more = frameworkIdle ? frameworkIdle() : false;

  PendingRangeError& p = state.pending;
  if (p.view != nullptr) {
    if (p.view == state.activeView && p.badValue) {
      // Cleared before the box: its nested loop runs idle steps of its own.
      p.view = nullptr;
      EditFocus* edit = p.edit;
      p.edit = nullptr;
      // The box takes the focus from the edit: that focus loss reads the same bad value and is no new error.
      p.showing = true;
      engine::AppMessageBoxInt(kMsgIntegerRange, p.low, p.high);
      p.showing = false;
      if (edit != nullptr) edit->FocusAndSelectAll();
      return true;
    }
    p.view = nullptr;
  }

  bool ran = false;
  if (state.playingView != nullptr && playFrame) {
    playFrame(*state.playingView);
    ran = true;
  }
  if (state.previewPanel != nullptr) {
    state.previewPanel->AdvancePreviews();
    ran = true;
  }
  return ran ? true : more;
}

void RecordRangeError(AppState& state, const CTitleForgeView* view, EditFocus* edit, std::int32_t low,
                      std::int32_t high) {
  PendingRangeError& p = state.pending;
  if (p.view != nullptr || p.showing || view != state.activeView) return;
  p.view = view;
  p.edit = edit;
  p.low = low;
  p.high = high;
  p.badValue = true;
}

void ClearBadValue(AppState& state) { state.pending.badValue = false; }

}  // namespace editor
