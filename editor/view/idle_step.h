// The application's idle step, run by the message loop while no message waits: the framework's idle work,
// then the deferred report of an out-of-range tool-bar value (kMsgIntegerRange), then one frame of the playing
// view and of the PresetShelf's animated previews.
#pragma once

#include "engine/support/app_message_ids.h"

#include <functional>

#include "editor/view/app_state.h"

namespace editor {

using engine::kMsgIntegerRange;

// `frameworkIdle` runs the toolkit's idle work and tells whether it wants more idle time; `playFrame` shows
// the playing view's next frame. Gives whether more idle time is wanted.
bool RunIdleStep(AppState& state, const std::function<bool()>& frameworkIdle,
                 const std::function<void(CTitleForgeView&)>& playFrame);

// A view read an integer edit: the first bad value while none is pending is recorded (only in the active
// view); a later good value clears the bad-value flag.
void RecordRangeError(AppState& state, const CTitleForgeView* view, EditFocus* edit, std::int32_t low,
                      std::int32_t high);
void ClearBadValue(AppState& state);

}  // namespace editor
