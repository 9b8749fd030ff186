// With KX_TRACE=mesh a group of contours the triangulator cannot take says why instead of vanishing.
#include <gtest/gtest.h>

#include "engine/glyph/triangulator.h"
#include "platform/core/trace.h"
#include "platform/testing/scoped_env.h"

using namespace engine::glyph;

TEST(MeshTrace, DroppedContourGroupSaysWhy) {
  kx::testing::ScopedEnv env("KX_TRACE", "mesh");
  platform::core::reload_trace_areas();
  const TriPoint points[] = {{0, 0}, {0, 0}, {10, 0}, {0, 0}, {5, 5}};  // index 0 unused
  const int counts[] = {2, 2};
  Triangle tris[8];
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(triangulate_contours(2, counts, points, 8, tris), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kx-trace mesh: triangulator: contour 1 of 2 has 2 points\n");
  platform::core::reload_trace_areas();
}
