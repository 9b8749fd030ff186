// Timing for the benchmarks: every round runs each contender once, in turn, so that a change of load on the
// machine hits all of them alike, and a figure is the median over the rounds, never the best run.
//
//   bench::Interleaved t(2);                  // two contenders
//   t.run(25, [&] { ours(); }, [&] { peer(); });
//   double ratio = t.median(1) / t.median(0);
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

inline double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Interleaved {
 public:
  // Fixed: every round runs the contenders in the order given. Rotated: round r starts with contender
  // r mod n, so each follows each other alike (for work that leaves the machine busy, such as a flush).
  enum class Order { Fixed, Rotated };
  explicit Interleaved(std::size_t contenders, Order order = Order::Fixed) : ms_(contenders), order_(order) {}

  // Runs `rounds` rounds of all contenders after one untimed warm-up round.
  template <class... F>
  void run(int rounds, F&&... contenders) {
    run_all(rounds, {std::function<void()>(contenders)...});
  }

  void run_all(int rounds, const std::vector<std::function<void()>>& fns) {
    for (auto& f : fns) f();
    for (int r = 0; r < rounds; ++r)
      for (std::size_t k = 0; k < fns.size(); ++k) {
        const std::size_t i = order_ == Order::Rotated ? (k + static_cast<std::size_t>(r)) % fns.size() : k;
        const auto t0 = std::chrono::steady_clock::now();
        fns[i]();
        ms_[i].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
  }

  double median(std::size_t contender) const { return median_of(ms_[contender]); }
  const std::vector<double>& samples(std::size_t contender) const { return ms_[contender]; }

 private:
  std::vector<std::vector<double>> ms_;
  Order order_;
};

}  // namespace bench
