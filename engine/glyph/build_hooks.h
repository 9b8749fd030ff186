// The two services a character build reports to: the progress reporter (one step, and whether the user
// cancelled with Esc) and the message routines. By default they are the application's progress reporter and
// message boxes (engine/support); tests and tools may put their own in place.
#pragma once

#include "engine/support/app_message_ids.h"

#include <functional>
#include <string>

namespace engine::glyph {

// Advances the progress by one step; gives true when the operation was cancelled.
using ProgressStep = std::function<bool()>;
// A message by string id with its insert text (8001 out of memory in an operation, 8002 internal error).
using MessageSink = std::function<void(int string_id, const std::string& insert)>;

// An empty function restores the default.
void set_progress_step(ProgressStep step);
void set_message_sink(MessageSink sink);

bool progress_step_cancelled();
void report_message(int string_id, const std::string& insert);

using engine::kMsgInternalError;
using engine::kMsgOutOfResources;

}  // namespace engine::glyph
