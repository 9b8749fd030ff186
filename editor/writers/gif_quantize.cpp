// Colour reduction for GIF frames: a box-splitting (median-cut family) quantizer over the picture's exact
// colours, then mapping with optional Floyd-Steinberg dithering.
//
// Boxes of the colour histogram are split, largest squared error first, along their axis of largest
// variance at the point that leaves the two halves the least squared error; each box's weighted mean is a
// palette entry. libjpeg's two-pass quantizer works on a 5-6-5 bit histogram, which cost title gradients
// about 10 dB against other GIF encoders; exact colours keep the smooth shading of rendered titles.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "editor/writers/gif_writer.h"

namespace editor::writers {
namespace {

struct Colour {
  std::uint32_t rgb;  // red << 16 | green << 8 | blue
  std::uint32_t count;
  int c(int axis) const { return int(rgb >> (16 - 8 * axis)) & 0xFF; }
};

struct Box {
  std::size_t begin = 0, end = 0;
  double error = 0;  // weighted squared error about the mean; < 0: cannot split
  int axis = 0;
};

// Exact colours and their counts, from an open-addressing table sized for the picture.
std::vector<Colour> histogram(const title::ImageBuffer& image) {
  std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
  std::size_t size = 1024;
  while (size < pixels * 2 && size < (std::size_t{1} << 25)) size <<= 1;
  std::vector<std::uint32_t> keys(size, 0), counts(size, 0);  // key: rgb + 1 (0 is empty)
  const std::size_t mask = size - 1;
  std::size_t used = 0;
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* p = image.row(y);
    for (std::int32_t x = 0; x < image.width; ++x, p += 3) {
      const std::uint32_t key = (std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]) + 1;
      std::size_t i = (key * 2654435761u) & mask;
      while (keys[i] != 0 && keys[i] != key) i = (i + 1) & mask;
      if (keys[i] == 0) {
        keys[i] = key;
        ++used;
      }
      ++counts[i];
    }
  }
  std::vector<Colour> out;
  out.reserve(used);
  for (std::size_t i = 0; i < size; ++i)
    if (keys[i] != 0) out.push_back({keys[i] - 1, counts[i]});
  return out;
}

void measure(const std::vector<Colour>& v, Box& box) {
  double s[3] = {0, 0, 0}, s2[3] = {0, 0, 0}, n = 0;
  for (std::size_t i = box.begin; i < box.end; ++i) {
    const double w = v[i].count;
    for (int a = 0; a < 3; ++a) {
      const double c = v[i].c(a);
      s[a] += c * w;
      s2[a] += c * c * w;
    }
    n += w;
  }
  box.error = 0;
  double best = -1;
  for (int a = 0; a < 3; ++a) {
    const double var = s2[a] - s[a] * s[a] / n;
    box.error += var;
    if (var > best) {
      best = var;
      box.axis = a;
    }
  }
  if (box.end - box.begin < 2) box.error = -1;
}

// Sorts the box along its axis and returns the first index of the right half.
std::size_t best_split(std::vector<Colour>& v, const Box& box) {
  const int a = box.axis;
  std::sort(v.begin() + std::ptrdiff_t(box.begin), v.begin() + std::ptrdiff_t(box.end),
            [a](const Colour& x, const Colour& y) { return x.c(a) < y.c(a); });
  double t[3] = {0, 0, 0}, tn = 0;
  for (std::size_t i = box.begin; i < box.end; ++i)
    for (int k = 0; k < 3; ++k) t[k] += double(v[i].c(k)) * v[i].count;
  for (std::size_t i = box.begin; i < box.end; ++i) tn += v[i].count;
  // Minimising left + right squared error = maximising |L|^2 / nL + |R|^2 / nR (the sum of squares is fixed).
  double l[3] = {0, 0, 0}, ln = 0, best = -1;
  std::size_t split = box.begin + 1;
  for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
    for (int k = 0; k < 3; ++k) l[k] += double(v[i].c(k)) * v[i].count;
    ln += v[i].count;
    if (v[i].c(a) == v[i + 1].c(a)) continue;
    const double rn = tn - ln;
    double score = 0;
    for (int k = 0; k < 3; ++k) score += l[k] * l[k] / ln + (t[k] - l[k]) * (t[k] - l[k]) / rn;
    if (score > best) {
      best = score;
      split = i + 1;
    }
  }
  return split;
}

std::vector<std::array<std::uint8_t, 3>> choose_palette(std::vector<Colour>& v, int wanted) {
  std::vector<Box> boxes;
  Box all{0, v.size(), 0, 0};
  measure(v, all);
  boxes.push_back(all);
  while (int(boxes.size()) < wanted) {
    std::size_t pick = 0;
    for (std::size_t i = 1; i < boxes.size(); ++i)
      if (boxes[i].error > boxes[pick].error) pick = i;
    if (boxes[pick].error <= 0) break;  // every box holds one colour
    const Box box = boxes[pick];
    const std::size_t split = best_split(v, box);
    Box left{box.begin, split, 0, 0}, right{split, box.end, 0, 0};
    measure(v, left);
    measure(v, right);
    boxes[pick] = left;
    boxes.push_back(right);
  }
  std::vector<std::array<std::uint8_t, 3>> palette;
  for (const Box& b : boxes) {
    double s[3] = {0, 0, 0}, n = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) {
      for (int k = 0; k < 3; ++k) s[k] += double(v[i].c(k)) * v[i].count;
      n += v[i].count;
    }
    palette.push_back({std::uint8_t(s[0] / n + 0.5), std::uint8_t(s[1] / n + 0.5), std::uint8_t(s[2] / n + 0.5)});
  }
  return palette;
}

// Nearest palette entry by squared distance, entries kept sorted by green so the search stops early;
// answers are cached per exact colour.
class NearestColour {
 public:
  explicit NearestColour(const std::vector<std::array<std::uint8_t, 3>>& palette) {
    for (std::size_t i = 0; i < palette.size(); ++i)
      entries_.push_back({palette[i][0], palette[i][1], palette[i][2], int(i)});
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.g < b.g; });
    keys_.assign(kCacheSize, 0);
    values_.assign(kCacheSize, 0);
  }
  std::uint8_t operator()(int r, int g, int b) {
    const std::uint32_t key = (std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b)) + 1;
    const std::size_t slot = (key * 2654435761u) >> (32 - kCacheBits);
    if (keys_[slot] == key) return values_[slot];
    const std::uint8_t index = search(r, g, b);
    keys_[slot] = key;
    values_[slot] = index;
    return index;
  }

 private:
  struct Entry {
    int r, g, b, index;
  };
  static constexpr int kCacheBits = 16;
  static constexpr std::size_t kCacheSize = std::size_t{1} << kCacheBits;

  std::uint8_t search(int r, int g, int b) const {
    // Start at the first entry with green >= g and walk both ways while green alone can still win.
    std::size_t hi = std::size_t(
        std::lower_bound(entries_.begin(), entries_.end(), g, [](const Entry& e, int v) { return e.g < v; }) -
        entries_.begin());
    std::size_t lo = hi;
    int best = INT32_MAX, index = 0;
    auto consider = [&](const Entry& e) {
      const int dr = e.r - r, dg = e.g - g, db = e.b - b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < best || (d == best && e.index < index)) {
        best = d;
        index = e.index;
      }
    };
    bool up = hi<entries_.size(), down = lo> 0;
    while (up || down) {
      if (up) {
        const Entry& e = entries_[hi];
        if ((e.g - g) * (e.g - g) > best) {
          up = false;
        } else {
          consider(e);
          up = ++hi < entries_.size();
        }
      }
      if (down) {
        const Entry& e = entries_[lo - 1];
        if ((g - e.g) * (g - e.g) > best) {
          down = false;
        } else {
          consider(e);
          down = --lo > 0;
        }
      }
    }
    return std::uint8_t(index);
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint8_t> values_;
};

// Error limiting as libjpeg's dithering does it: small errors pass, large ones are damped, so a colour the
// palette cannot reach leaves no streaks.
int limit_error(int e) {
  const int m = e < 0 ? -e : e;
  const int out = m < 16 ? m : m < 48 ? 16 + (m - 16) / 2 : 32;
  return e < 0 ? -out : out;
}

void map_pixels(const title::ImageBuffer& colour, bool dither, NearestColour& nearest,
                const std::vector<std::array<std::uint8_t, 3>>& palette, std::vector<std::uint8_t>& indices) {
  const std::size_t w = std::size_t(colour.width);
  if (!dither) {
    for (std::int32_t y = 0; y < colour.height; ++y) {
      const std::uint8_t* p = colour.row(y);
      std::uint8_t* out = indices.data() + std::size_t(y) * w;
      for (std::size_t x = 0; x < w; ++x, p += 3) out[x] = nearest(p[2], p[1], p[0]);
    }
    return;
  }
  // Floyd-Steinberg, serpentine, in two rows of (width + 2) pixels. Each neighbour's share is truncated
  // to whole levels, so an error smaller than a palette step stays where it is instead of spreading noise
  // over smooth shading.
  std::vector<int> cur(3 * (w + 2), 0), next(3 * (w + 2), 0);
  for (std::int32_t y = 0; y < colour.height; ++y) {
    const bool reverse = (y & 1) != 0;
    const int step = reverse ? -1 : 1;
    std::fill(next.begin(), next.end(), 0);
    const std::uint8_t* row = colour.row(y);
    std::uint8_t* out = indices.data() + std::size_t(y) * w;
    for (std::size_t i = 0; i < w; ++i) {
      const std::size_t x = reverse ? w - 1 - i : i;
      const std::uint8_t* p = row + 3 * x;
      const int src[3] = {p[2], p[1], p[0]};
      int want[3];
      const std::size_t at = 3 * (x + 1);
      for (int k = 0; k < 3; ++k) want[k] = std::clamp(src[k] + limit_error(cur[at + std::size_t(k)]), 0, 255);
      const std::uint8_t index = nearest(want[0], want[1], want[2]);
      out[x] = index;
      for (int k = 0; k < 3; ++k) {
        const int e = want[k] - palette[index][std::size_t(k)];
        cur[std::size_t(std::ptrdiff_t(at) + 3 * step) + std::size_t(k)] += e * 7 / 16;
        next[std::size_t(std::ptrdiff_t(at) - 3 * step) + std::size_t(k)] += e * 3 / 16;
        next[at + std::size_t(k)] += e * 5 / 16;
        next[std::size_t(std::ptrdiff_t(at) + 3 * step) + std::size_t(k)] += e / 16;
      }
    }
    std::swap(cur, next);
  }
}

}  // namespace

bool QuantizeForGif(const title::ImageBuffer& colour, const title::ImageBuffer* mask, int colours, bool dither,
                    GifQuantized& out) {
  if (colour.bitsPerPixel != 24 || !colour.filled() ||
      title::check_image_header(colour) != title::ImageHeaderCheck::Valid)
    return false;
  if (mask != nullptr &&
      (mask->bitsPerPixel != 8 || !mask->filled() || mask->width != colour.width || mask->height != colour.height))
    return false;
  // One entry stays free for transparency when a mask is given.
  const int wanted = colours - (mask != nullptr ? 1 : 0);
  if (wanted < 1 || wanted > 256) return false;
  try {
    GifQuantized result;
    result.width = colour.width;
    result.height = colour.height;
    std::vector<Colour> hist = histogram(colour);
    result.palette = choose_palette(hist, wanted);
    const int n = int(result.palette.size());
    if (n + (mask != nullptr ? 1 : 0) > 256) return false;
    result.indices.resize(std::size_t(colour.width) * std::size_t(colour.height));
    NearestColour nearest(result.palette);
    map_pixels(colour, dither, nearest, result.palette, result.indices);
    if (mask != nullptr) {
      for (std::int32_t y = 0; y < colour.height; ++y) {
        const std::uint8_t* m = mask->row(y);
        std::uint8_t* dst = result.indices.data() + std::size_t(y) * std::size_t(colour.width);
        for (std::int32_t x = 0; x < colour.width; ++x)
          if (m[x] == 0) dst[x] = std::uint8_t(n);
      }
      result.transparentIndex = n;
    }
    out = std::move(result);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace editor::writers
