/*
 * Joins the encoded info header, a colour table at 8 bits and the caller's rows into one byte
 * vector; the rows go in unchanged, so padding must already be in them.
 */
#include "plugins/vio_support/testing/vio_fixture.h"

#include "platform/win/win_records.h"

namespace vio_support::testing {

std::vector<std::uint8_t> make_dib(int width, int height, int bits, const std::vector<std::uint8_t>& rows,
                                   const std::vector<std::uint8_t>& colours) {
  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = WORD(bits);
  h.biSizeImage = DWORD(rows.size());
  h.biClrUsed = bits == 8 ? 256 : 0;
  std::vector<std::uint8_t> out;
  platform::win::encode(out, h);
  if (bits == 8) {
    std::vector<std::uint8_t> table = colours;
    // 256 entries of 4 bytes make 1024; a longer table is cut.
    table.resize(1024, 0);
    out.insert(out.end(), table.begin(), table.end());
  }
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

}  // namespace vio_support::testing
