#include "palette/fixed_palette.h"

#include <cstring>
#include <vector>

#include "common/global_block.h"
#include "palette/frame_rows.h"
#include "palette/pal_api.h"
#include "palette/pal_strings.h"

namespace pal {

const FixedPaletteType& fixed_palette_type(int type) {
  static const FixedPaletteType kTypes[] = {
      {8, 8, 4, 32, 4, 1, 256},
      {6, 6, 6, 36, 6, 1, 216},
      {6, 7, 6, 42, 6, 1, 252},
  };
  return kTypes[(type == 1 || type == 2) ? type : 0];
}

std::array<std::uint8_t, 8> level_values(int n) {
  std::array<std::uint8_t, 8> v{};
  int q = 255 / (n - 1), e = 255 % (n - 1);
  int acc = (n - 1) / 2, value = 0;
  for (int i = 1; i < n; ++i) {
    acc += e;
    value += q;
    if (acc >= n - 1) {
      ++value;
      acc -= n - 1;
    }
    v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
  }
  return v;
}

int level_of(int v, int n) {
  int a = n - 1, b = 255 / a;
  return (b / 2 + (a * b * v + 127) / 255) / b;
}

}  // namespace pal

using namespace pal;

namespace {

struct RowTables {
  const std::uint8_t* level;                  // blue, green, red tables of 256
  const int (*contribution)[8];               // per channel and level
  const std::array<std::uint8_t, 8>* values;  // per channel
};

// One row in one direction. The error for the next pixel of this row (7 e) stays in a register, and each
// cell of the next row is written once it has all three parts (5 e from above, 3 e and 1 e from the sides).
template <int Step>
void diffuse_row(const RowTables& t, const BYTE* src, BYTE* dst, const std::int32_t* cur, std::int32_t* next,
                 std::size_t width) {
  std::ptrdiff_t x = Step > 0 ? 0 : static_cast<std::ptrdiff_t>(width) - 1;
  int carry[3] = {0, 0, 0};
  int behind[3] = {0, 0, 0};  // the cell one step back, waiting for this pixel's 1 e
  int here[3] = {0, 0, 0};    // this pixel's cell, holding the previous pixel's 3 e
  for (std::size_t i = 0; i < width; ++i, x += Step) {
    const BYTE* p = src + 3 * x;
    const std::int32_t* ce = cur + 3 * (x + 1);
    std::int32_t* back = next + 3 * (x + 1 - Step);
    int index = 0;
    for (int c = 0; c < 3; ++c) {
      int v = p[c] + ((ce[c] + carry[c]) >> 4);
      int clamped = v < 0 ? 0 : (v > 255 ? 255 : v);
      int l = t.level[c * 256 + clamped];
      index += t.contribution[c][l];
      int err = v - t.values[c][static_cast<std::size_t>(l)];
      carry[c] = 7 * err;
      back[c] = behind[c] + err;  // for the first pixel this is the padding cell
      behind[c] = here[c] + 5 * err;
      here[c] = 3 * err;
    }
    dst[x] = static_cast<BYTE>(index);
  }
  // The last pixel's own cell; the 3 e beyond it falls on the padding, which is never read.
  std::int32_t* last = next + 3 * (x - Step + 1);
  for (int c = 0; c < 3; ++c) last[c] = behind[c];
}

}  // namespace

LONG pal_GetCommPal(BITMAPINFO* out, LONG type) {
  if (out == nullptr) return 1;
  const FixedPaletteType& t = fixed_palette_type(type);
  auto rv = level_values(t.red_levels), gv = level_values(t.green_levels), bv = level_values(t.blue_levels);
  int i = 0;
  for (int r = 0; r < t.red_levels; ++r)
    for (int g = 0; g < t.green_levels; ++g)
      for (int b = 0; b < t.blue_levels; ++b, ++i)
        out->bmiColors[i] = RGBQUAD{bv[static_cast<std::size_t>(b)], gv[static_cast<std::size_t>(g)],
                                    rv[static_cast<std::size_t>(r)], 0};
  out->bmiHeader.biSize = 40;
  out->bmiHeader.biClrUsed = 256;
  return 1;
}

LONG pal_GetDiffusionData(const BYTE* bits, const BITMAPINFOHEADER* header, BYTE* out, LONG type) {
  FrameRows f;
  if (bits == nullptr || out == nullptr || !frame_rows_24(header, f))
    return report(kErrInternal, kModuleDiffusion, 101);
  // Two error rows with one padding triple on each side, after the three level tables.
  std::size_t row_len = 3 * f.width + 6;
  GlobalBlock block(24 * std::uint64_t{f.width} + 820);
  if (!block.locked()) return report(kErrNoMemory, kModuleDiffusion, 102);
  auto* level = block.as<std::uint8_t>();  // red, green, blue level tables of 256 entries
  auto* err_a = reinterpret_cast<std::int32_t*>(block.as<std::uint8_t>() + 3 * 256 + 4);
  std::int32_t* err_b = err_a + row_len;

  const FixedPaletteType& t = fixed_palette_type(type);
  const int levels[3] = {t.blue_levels, t.green_levels, t.red_levels};  // in pixel byte order
  const int steps[3] = {t.blue_step, t.green_step, t.red_step};
  const std::array<std::uint8_t, 8> values[3] = {level_values(levels[0]), level_values(levels[1]),
                                                 level_values(levels[2])};
  int contribution[3][8];
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) level[c * 256 + v] = static_cast<std::uint8_t>(level_of(v, levels[c]));
    for (int l = 0; l < 8; ++l) contribution[c][l] = steps[c] * l;
  }

  const RowTables tables{level, contribution, values};
  std::int32_t* cur = err_a;
  std::int32_t* next = err_b;
  for (std::size_t y = 0; y < f.rows; ++y) {
    const BYTE* src = bits + y * f.source_stride;
    BYTE* dst = out + y * f.dest_stride;
    // Serpentine: even rows left to right, odd rows right to left.
    if ((y & 1) == 0) diffuse_row<1>(tables, src, dst, cur, next, f.width);
    else diffuse_row<-1>(tables, src, dst, cur, next, f.width);
    std::swap(cur, next);
  }
  return 1;
}
