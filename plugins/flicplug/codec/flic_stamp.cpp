/*
 * Makes the small preview picture stored in a FLIC file and turns a stored one back into a DIB.
 * Both directions rely on a fixed cube of 6 x 6 x 6 colours, so the stamp carries no palette, and
 * the index formula and the table built on decoding must change together. Writing produces an
 * uncompressed stamp, while reading also takes BYTE_RUN data. Arguments and stored fields are
 * checked before the output vector is touched, so a false result leaves it as it was.
 */
#include <algorithm>
#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/win/win_records.h"
#include "plugins/flicplug/codec/flic_chunks.h"
#include "plugins/flicplug/codec/flic_decode.h"

namespace flic {
namespace {

using platform::core::load_le16;
using platform::core::load_le32;

// Splits 0..255 into six levels: 42 gives 252 >> 8 = 0, 43 gives 258 >> 8 = 1 and 255 gives 5. The
// largest cube index is thus 5 * 36 + 5 * 6 + 5 = 215.
inline unsigned cube_level(unsigned v) { return (v * 6) >> 8; }
inline std::uint8_t cube_index(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint8_t>(cube_level(r) * 36 + cube_level(g) * 6 + cube_level(b));
}
// 5-bit channels brought to the 0..255 scale before the cube mapping.
inline unsigned expand5(unsigned v) { return (v << 3) | (v >> 2); }

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

bool append_postage_stamp(const StampSource& s, int max_width, int max_height, std::vector<std::uint8_t>& out) {
  if (!s.bits || s.width <= 0 || s.height <= 0) return false;
  if (s.bits_per_pixel != 8 && s.bits_per_pixel != 16 && s.bits_per_pixel != 24) return false;
  if (s.bits_per_pixel == 8 && !s.colour_table) return false;
  // The stamp is the top left corner of the picture, cut to the limits and not scaled.
  const int w = std::min(s.width, max_width);
  const int h = std::min(s.height, max_height);
  if (w <= 0 || h <= 0) return false;
  const std::uint32_t pixels = static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h);
  // The 18 bytes are the outer chunk header, the three words for height, width and 1, and the
  // inner chunk header. A 100 x 63 stamp has 6300 pixels, so the outer size is 6318 and the inner
  // one 6306.
  put32(out, 18 + pixels);
  put16(out, kPostageStamp);
  put16(out, static_cast<unsigned>(h));
  put16(out, static_cast<unsigned>(w));
  put16(out, 1);
  put32(out, 6 + pixels);
  put16(out, kFliCopy);
  for (int y = 0; y < h; ++y) {
    // Stamp lines are written from the top, so a bottom-up source is read from its last row
    // backwards.
    int row = s.top_down ? y : s.height - 1 - y;
    const std::uint8_t* l = s.bits + static_cast<std::size_t>(row) * s.stride;
    for (int x = 0; x < w; ++x) {
      unsigned r, g, b;
      if (s.bits_per_pixel == 24) {
        b = l[3 * x], g = l[3 * x + 1], r = l[3 * x + 2];
      } else if (s.bits_per_pixel == 16) {
        unsigned v = load_le16(l + 2 * x);
        // Pixels are taken as 5-5-5 with red in the high bits; the top bit is ignored.
        r = expand5((v >> 10) & 31), g = expand5((v >> 5) & 31), b = expand5(v & 31);
      } else {
        unsigned i = l[x];
        // An index past the end of the colour table becomes black instead of reading beyond it.
        if (i < s.colours) {
          const std::uint8_t* q = s.colour_table + 4 * i;
          b = q[0], g = q[1], r = q[2];
        } else {
          r = g = b = 0;
        }
      }
      out.push_back(cube_index(r, g, b));
    }
  }
  return true;
}

bool decode_postage_stamp(std::span<const std::uint8_t> data, int max_width, int max_height,
                          std::vector<std::uint8_t>& dib) {
  // The data starts after the outer chunk header: six bytes of height, width and format word, then
  // the six-byte inner header.
  if (data.size() < 12) return false;
  const int height = load_le16(data.data());
  const int width = load_le16(data.data() + 2);
  if (load_le16(data.data() + 4) != 1) return false;
  // The limits also bound the memory taken below, since both dimensions come from the file.
  if (width <= 0 || height <= 0 || width > max_width || height > max_height) return false;
  std::uint32_t sub_size = load_le32(data.data() + 6);
  std::uint16_t sub_type = load_le16(data.data() + 10);
  if (sub_type != kByteRun && sub_type != kFliCopy) return false;
  if (sub_size < kChunkHeaderSize) return false;
  std::size_t avail = data.size() - 12;
  // A size that claims more than the data holds is cut to what is there; the test before keeps the
  // subtraction from wrapping.
  std::size_t sub_data = std::min<std::size_t>(sub_size - kChunkHeaderSize, avail);

  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = 8;
  const std::size_t stride = line_stride(static_cast<std::size_t>(width));
  h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(height));
  h.biClrUsed = 256;
  dib.clear();
  platform::win::encode(dib, h);
  // The inverse of cube_index: index 215 has level 5 in each channel and becomes 5 * 256 / 6 =
  // 213. Entries 216 to 255 lie outside the cube and are black.
  for (int i = 0; i < 256; ++i) {
    std::uint8_t q[4] = {0, 0, 0, 0};
    if (i < 216) {
      int r = i / 36, g = (i / 6) % 6, b = i % 6;
      q[0] = static_cast<std::uint8_t>(b * 256 / 6);
      q[1] = static_cast<std::uint8_t>(g * 256 / 6);
      q[2] = static_cast<std::uint8_t>(r * 256 / 6);
    }
    dib.insert(dib.end(), q, q + 4);
  }
  std::size_t bits_at = dib.size();
  // Zero filling makes pixels the decoder does not reach show index 0, which is black. The
  // picture's pointer is taken only after this, as growing the vector can move it.
  dib.resize(bits_at + h.biSizeImage, 0);
  Picture p{dib.data() + bits_at, width, height, 1, stride};
  decode_image(sub_type, data.subspan(12, sub_data), p);  // a damaged stamp shows as far as it decoded
  return true;
}

}  // namespace flic
