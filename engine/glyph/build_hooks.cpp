/*
 * Routes progress steps and messages through two process-wide functions, looked up at each call,
 * so a replacement counts from the next one. Nothing locks them: set them before other threads use
 * them.
 */
#include "engine/glyph/build_hooks.h"

#include "engine/support/message_box.h"
#include "engine/support/progress_reporter.h"

namespace engine::glyph {

namespace {
ProgressStep g_step;
MessageSink g_sink;
}  // namespace

void set_progress_step(ProgressStep step) { g_step = std::move(step); }
void set_message_sink(MessageSink sink) { g_sink = std::move(sink); }

bool progress_step_cancelled() { return g_step ? g_step() : engine::ProgressReporter().Step(); }

void report_message(int string_id, const std::string& insert) {
  if (g_sink) g_sink(string_id, insert);
  else engine::InternalErrorBox(static_cast<std::uint32_t>(string_id), insert);
}

}  // namespace engine::glyph
