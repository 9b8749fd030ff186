// What a trace area says while a test runs a reader: the area is switched on as KX_TRACE would, standard
// error is captured, and said() gives the lines written since. The areas are read again at the end.
//   kx::testing::TraceCapture traces("palette");
//   read_palette_file(...);
//   EXPECT_EQ(traces.said(), "kx-trace palette: ...\n");
#pragma once

#include <string>

#include "platform/testing/scoped_env.h"

namespace kx::testing {

class TraceCapture {
 public:
  explicit TraceCapture(const std::string& areas);
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // The lines written since the capture began or since the last call.
  std::string said();

 private:
  ScopedEnv env_;
};

}  // namespace kx::testing
