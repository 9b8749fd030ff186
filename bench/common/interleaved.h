// Timing for the benchmarks: the contenders take turns, so that a change of load on the machine hits all of
// them alike, in a balanced order: each follows every other equally often, because what one leaves behind
// (a flush still in flight, a cache it filled or evicted) is paid by the one after it. A figure is the
// median over a contender's runs, never the best run.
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

// A closed walk through the n contenders that takes every ordered pair (a, b), a != b, exactly once: an
// Eulerian circuit of the complete directed graph (Hierholzer's construction). Repeating it keeps every
// pair equally frequent, the step from its end back to its start included. n(n - 1) turns; {0} for n = 1.
inline std::vector<std::size_t> balanced_order(std::size_t n) {
  if (n < 2) return std::vector<std::size_t>(n, 0);
  std::vector<std::size_t> taken(n, 0), path{0}, circuit;
  while (!path.empty()) {
    const std::size_t at = path.back();
    if (taken[at] < n - 1) {
      path.push_back((at + 1 + taken[at]++) % n);  // the edges out of `at` in a fixed order
    } else {
      circuit.push_back(at);
      path.pop_back();
    }
  }
  std::reverse(circuit.begin(), circuit.end());
  circuit.pop_back();  // the closing return to the start
  return circuit;
}

class Interleaved {
 public:
  explicit Interleaved(std::size_t contenders) : ms_(contenders), order_(balanced_order(contenders)) {}

  // At least `rounds` timed runs of each contender (whole passes of the balanced order), after one untimed
  // warm-up run of each that ends with the contender the order's first turn follows.
  template <class... F>
  void run(int rounds, F&&... contenders) {
    run_all(rounds, {std::function<void()>(contenders)...});
  }

  void run_all(int rounds, const std::vector<std::function<void()>>& fns) {
    if (fns.empty()) return;
    const std::size_t last = order_.back();
    for (std::size_t k = 0; k < fns.size(); ++k)
      if (k != last) fns[k]();
    fns[last]();
    const std::size_t per_pass = fns.size() > 1 ? fns.size() - 1 : 1;
    const std::size_t passes = (std::size_t(std::max(rounds, 1)) + per_pass - 1) / per_pass;
    for (std::size_t p = 0; p < passes; ++p)
      for (std::size_t i : order_) {
        const auto t0 = std::chrono::steady_clock::now();
        fns[i]();
        ms_[i].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
  }

  double median(std::size_t contender) const { return median_of(ms_[contender]); }
  const std::vector<double>& samples(std::size_t contender) const { return ms_[contender]; }

 private:
  std::vector<std::vector<double>> ms_;
  std::vector<std::size_t> order_;
};

}  // namespace bench
