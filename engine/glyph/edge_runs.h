// Bounding boxes of runs of consecutive outline edges, in two levels, for searches that look only at the
// edges near something: the inset limits and the crossings of the bevel outline. Consecutive edges lie close
// together, so the boxes are tight and a search skips far runs whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine::glyph {

struct EdgeBox {
  double x0, y0, x1, y1;
};

inline EdgeBox merge(const EdgeBox& a, const EdgeBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

class EdgeRuns {
 public:
  static constexpr int kRun = 8;  // edges per run, and runs per block

  // Runs over the edges first..last - 1 of boxes, which the searches then take again.
  void build(const std::vector<EdgeBox>& boxes, int first, int last) {
    first_ = first;
    last_ = last;
    runs_.clear();
    blocks_.clear();
    for (int e = first; e < last; e += kRun) {
      EdgeBox r = boxes[static_cast<std::size_t>(e)];
      for (int k = e + 1; k < std::min(e + kRun, last); ++k) r = merge(r, boxes[static_cast<std::size_t>(k)]);
      runs_.push_back(r);
    }
    for (std::size_t r = 0; r < runs_.size(); r += kRun) {
      EdgeBox b = runs_[r];
      for (std::size_t k = r + 1; k < std::min(r + kRun, runs_.size()); ++k) b = merge(b, runs_[k]);
      blocks_.push_back(b);
    }
  }

  // The box of all the edges built over (at least one).
  EdgeBox extent() const {
    EdgeBox b = blocks_.front();
    for (std::size_t k = 1; k < blocks_.size(); ++k) b = merge(b, blocks_[k]);
    return b;
  }

  // Calls visit(e), in increasing order, for every edge e >= from whose box is near; near(box) must hold for
  // every box that contains a near one, and may change between calls.
  template <class Near, class Visit>
  void search(const std::vector<EdgeBox>& boxes, int from, Near&& near, Visit&& visit) const {
    const int start = std::max(from, first_) - first_;
    for (std::size_t b = static_cast<std::size_t>(start / (kRun * kRun)); b < blocks_.size(); ++b) {
      if (!near(blocks_[b])) continue;
      const std::size_t runEnd = std::min((b + 1) * kRun, runs_.size());
      for (std::size_t r = std::max(b * kRun, static_cast<std::size_t>(start / kRun)); r < runEnd; ++r) {
        if (!near(runs_[r])) continue;
        const int e1 = std::min(first_ + static_cast<int>(r + 1) * kRun, last_);
        for (int e = std::max(first_ + static_cast<int>(r) * kRun, from); e < e1; ++e)
          if (near(boxes[static_cast<std::size_t>(e)])) visit(e);
      }
    }
  }

 private:
  int first_ = 0, last_ = 0;
  std::vector<EdgeBox> runs_, blocks_;
};

}  // namespace engine::glyph
