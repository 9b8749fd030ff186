// pal_GetCTDiffusionData and pal_GetPal: frames mapped to the nearest entry of a palette read from a file.
#include <new>

#include "common/global_block.h"
#include "palette/frame_rows.h"
#include "palette/pal_api.h"
#include "palette/pal_strings.h"
#include "palette/palette_file.h"

using namespace pal;

// Tries the table entries in turn for each pixel and writes the index of the one with the smallest
// summed channel difference. A table with biClrUsed 0 is refused, so n is at least 1. The padding
// bytes at the end of the rows of out are not written.
LONG pal_GetCTDiffusionData(const BYTE* bits, const BITMAPINFOHEADER* header, BYTE* out, const BITMAPINFO* palette) {
  FrameRows f;
  if (bits == nullptr || out == nullptr || palette == nullptr || !frame_rows_24(header, f) ||
      palette->bmiHeader.biClrUsed == 0)
    return report(kErrInternal, kModuleFiles, 801);
  // The table holds 256 entries at most, whatever biClrUsed claims.
  std::uint32_t n = palette->bmiHeader.biClrUsed > 256 ? 256u : palette->bmiHeader.biClrUsed;
  const RGBQUAD* table = palette->bmiColors;
  for (std::size_t y = 0; y < f.rows; ++y) {
    const BYTE* src = bits + y * f.source_stride;
    BYTE* dst = out + y * f.dest_stride;
    for (std::size_t x = 0; x < f.width; ++x, src += 3) {
      // The largest possible sum is 3 * 255 = 765, so entry 0 beats this start value.
      int best = 0, best_sum = 1 << 30;
      for (std::uint32_t i = 0; i < n; ++i) {
        // Pixel 10, 20, 30 against entry 12, 20, 25 (blue, green, red) gives 2 + 0 + 5 = 7.
        int db = src[0] - table[i].rgbBlue, dg = src[1] - table[i].rgbGreen, dr = src[2] - table[i].rgbRed;
        int sum = (db < 0 ? -db : db) + (dg < 0 ? -dg : dg) + (dr < 0 ? -dr : dr);
        // Strictly less, so the lowest index wins a tie.
        if (sum < best_sum) {
          best_sum = sum;
          best = static_cast<int>(i);
          if (sum == 0) break;
        }
      }
      dst[x] = static_cast<BYTE>(best);
    }
  }
  return 1;
}

LONG pal_GetPal(BITMAPINFO* out, const char* file) {
  GlobalBlock work(sizeof(LOGPALETTE));
  if (!work.locked()) return report(kErrNoMemory, kModuleFiles, 901);
  LOGPALETTE* palette = new (work.data()) LOGPALETTE;
  palette->palNumEntries = 256;
  if (file == nullptr) return report(kErrCannotOpen, kModuleFiles, 602);
  // A read error goes back unchanged, before out is touched.
  LONG r = read_palette_file(file, *palette);
  if (r != 1) return r;
  return copy_palette_to_table(palette, out);
}
