// A set of sector numbers as one bit per sector: which sectors a state uses. The loader claims whole runs of
// a chain at once and the commit looks for the next unused sector; both go 64 sectors a word.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace platform::storage::detail {

class SectorSet {
 public:
  std::uint64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Sectors added by growing are not in the set.
  void resize(std::uint64_t n) {
    words_.resize(static_cast<std::size_t>((n + 63) / 64), 0);
    if (n < size_ && n % 64) words_.back() &= (std::uint64_t{1} << (n % 64)) - 1;
    size_ = n;
  }
  void clear() {
    words_.clear();
    size_ = 0;
  }
  std::uint64_t count() const {
    std::uint64_t n = 0;
    for (std::uint64_t w : words_) n += static_cast<std::uint64_t>(std::popcount(w));
    return n;
  }
  bool contains(std::uint64_t sector) const { return sector < size_ && (words_[sector / 64] >> (sector % 64) & 1); }
  void set(std::uint64_t sector, bool in) {
    const std::uint64_t bit = std::uint64_t{1} << (sector % 64);
    if (in) words_[sector / 64] |= bit;
    else words_[sector / 64] &= ~bit;
  }
  // The first sector of [from, from + count) in the set, or from + count; the range lies within size().
  std::uint64_t first_in(std::uint64_t from, std::uint64_t count) const {
    const std::uint64_t end = from + count;
    for (std::uint64_t at = from; at < end;) {
      const std::uint64_t word = words_[at / 64] >> (at % 64);
      if (word) return std::min(end, at + std::countr_zero(word));
      at = (at / 64 + 1) * 64;
    }
    return end;
  }
  // Adds the sectors `at + k` for the bits k of `bits` (at most 8 bits, `at` a multiple of 8, within size()).
  void add_eight(std::uint64_t at, unsigned bits) { words_[at / 64] |= std::uint64_t{bits} << (at % 64); }
  // Adds [from, from + count), which lies within size().
  void add_run(std::uint64_t from, std::uint64_t count) {
    for (std::uint64_t at = from, end = from + count; at < end;) {
      const std::uint64_t bits = std::min<std::uint64_t>(64 - at % 64, end - at);
      const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << bits) - 1) << (at % 64);
      words_[at / 64] |= mask;
      at += bits;
    }
  }
  // The first sector at or after `from` not in the set; size() when there is none below it.
  std::uint64_t first_free(std::uint64_t from) const {
    for (std::uint64_t at = from; at < size_;) {
      const std::uint64_t word = ~words_[at / 64] >> (at % 64);
      if (word) return std::min(size_, at + std::countr_zero(word));
      at = (at / 64 + 1) * 64;
    }
    return std::max(from, size_);
  }

 private:
  std::vector<std::uint64_t> words_;
  std::uint64_t size_ = 0;
};

}  // namespace platform::storage::detail
