// The rasterizer's worker threads: one process-wide pool that runs the items of a loop on all cores (or on
// the number a test or benchmark sets). Items are independent and write disjoint memory, so what a loop
// produces never depends on the thread count.
#pragma once

#include <functional>

namespace platform::d3d {

// 0 means one thread per core.
void set_render_threads(int count);
int render_threads();
// Runs fn(i) for i in [0, count), spread over the pool; returns when all are done.
void parallel_for(int count, const std::function<void(int)>& fn);

}  // namespace platform::d3d
