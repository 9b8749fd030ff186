/*
 * Sets the variable, has the areas reloaded, then captures standard error, so the reload already
 * sees the new value.
 */
#include "platform/testing/trace_capture.h"

#include <gtest/gtest.h>

#include "platform/core/trace.h"

namespace kx::testing {

TraceCapture::TraceCapture(const std::string& areas) : env_("KX_TRACE", areas) {
  platform::core::reload_trace_areas();
  ::testing::internal::CaptureStderr();
}

TraceCapture::~TraceCapture() {
  ::testing::internal::GetCapturedStderr();
  platform::core::reload_trace_areas();
}

std::string TraceCapture::said() {
  // Fetching the text ends the capture, so a new one must start for the next call.
  std::string text = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  return text;
}

}  // namespace kx::testing
