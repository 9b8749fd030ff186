#include "platform/d3d/thread_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::d3d {
namespace {

// How long the caller of a loop watches for its last items before it sleeps.
constexpr auto kWatch = std::chrono::milliseconds(2);

inline void relax() {
#if defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

// One loop's items. A worker that wakes after the loop has finished finds no item left and never calls fn,
// so the caller waits for the items to be done, not for every worker to be scheduled.
struct Loop {
  const std::function<void(int)>* fn = nullptr;
  int count = 0;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
};

class Pool {
 public:
  explicit Pool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
  }
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
  }
  int size() const { return int(workers_.size()) + 1; }

  void run(int count, const std::function<void(int)>& fn) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
      for (int i = 0; i < count; ++i) fn(i);
      return;
    }
    auto loop = std::make_shared<Loop>();
    loop->fn = &fn;
    loop->count = count;
    {
      std::lock_guard lock(mutex_);
      loop_ = loop;
      ++generation_;
    }
    wake_more(*loop);
    drain(*loop);
    // The items still running are short: the caller watches for their end rather than sleeping, since a
    // sleeper on a busy machine may wake long after it was woken.
    const auto until = std::chrono::steady_clock::now() + kWatch;
    while (loop->done.load(std::memory_order_acquire) != count && std::chrono::steady_clock::now() < until) relax();
    if (loop->done.load(std::memory_order_acquire) != count) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return loop->done.load(std::memory_order_acquire) == count; });
    }
  }

 private:
  void drain(Loop& loop) {
    int finished = 0;
    for (int i = loop.next.fetch_add(1); i < loop.count; i = loop.next.fetch_add(1), ++finished) (*loop.fn)(i);
    if (finished && loop.done.fetch_add(finished, std::memory_order_acq_rel) + finished == loop.count) {
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
  }
  // Waking a thread costs its waker a system call, and a woken thread may start long after on a busy
  // machine: the caller wakes two workers, and each woken worker two more while items are left for them,
  // so that the caller starts at once, a short loop is done before anyone wakes, and a long one gathers
  // the pool.
  void wake_more(const Loop& loop) {
    for (int i = 0; i < 2 && loop.next.load(std::memory_order_relaxed) < loop.count - 1; ++i) wake_.notify_one();
  }
  void work() {
    std::uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<Loop> loop;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        loop = loop_;
      }
      wake_more(*loop);
      drain(*loop);
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::shared_ptr<Loop> loop_;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};

std::mutex g_pool_mutex;
int g_wanted = 0;
std::unique_ptr<Pool> g_pool;

int resolved(int wanted) {
  if (wanted > 0) return wanted;
  const unsigned n = std::thread::hardware_concurrency();
  return n ? int(n) : 1;
}

}  // namespace

void set_render_threads(int count) {
  std::lock_guard lock(g_pool_mutex);
  g_wanted = count < 0 ? 0 : count;
  if (g_pool && g_pool->size() != resolved(g_wanted)) g_pool.reset();
}

int render_threads() {
  std::lock_guard lock(g_pool_mutex);
  return resolved(g_wanted);
}

void parallel_for(int count, const std::function<void(int)>& fn) {
  std::lock_guard lock(g_pool_mutex);  // one loop at a time; loops are not nested
  if (!g_pool) g_pool = std::make_unique<Pool>(resolved(g_wanted));
  g_pool->run(count, fn);
}

}  // namespace platform::d3d
