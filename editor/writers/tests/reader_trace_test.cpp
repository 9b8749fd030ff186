// With KX_TRACE=reader a refused picture says why on standard error, so that a bug report can tell.
#include <gtest/gtest.h>

#include "editor/writers/bmp_file.h"
#include "platform/core/trace.h"
#include "platform/testing/scoped_env.h"

TEST(ReaderTrace, RefusedBmpSaysWhy) {
  kx::testing::ScopedEnv env("KX_TRACE", "reader");
  platform::core::reload_trace_areas();
  const std::vector<std::uint8_t> not_bmp = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0};
  ::testing::internal::CaptureStderr();
  auto result = editor::writers::CreateDIBFromBytes(not_bmp, "logo.gif");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.dib, 0u);
  EXPECT_EQ(said, "kx-trace reader: BMP logo.gif refused: no bitmap file header\n");
  platform::core::reload_trace_areas();
}
