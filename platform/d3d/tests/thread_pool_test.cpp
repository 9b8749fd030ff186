#include "platform/d3d/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace platform::d3d;

// Loops of every size against more workers than items and back to back, as the rasterizer runs them: every
// item runs exactly once and the loop returns only when all have run.
TEST(ThreadPool, EveryItemRunsOnceInLoopsOfAnySize) {
  set_render_threads(6);
  for (int round = 0; round < 200; ++round) {
    const int count = round % 13;
    std::vector<std::atomic<int>> hits(std::size_t(count) + 1);
    parallel_for(count, [&](int i) { hits[std::size_t(i)].fetch_add(1); });
    for (int i = 0; i < count; ++i) ASSERT_EQ(hits[std::size_t(i)].load(), 1) << "round " << round << " item " << i;
    EXPECT_EQ(hits[std::size_t(count)].load(), 0);
  }
  set_render_threads(0);
}
