#include "editor/writers/gif_writer.h"

#include <algorithm>

#include "editor/writers/gif_lzw.h"
#include "platform/core/byte_codec.h"
#include "platform/core/replace_file.h"

namespace editor::writers {

// The file of an animation between frames. Destroying it while it is still open finishes it as a valid
// file (trailer, close, rename), so a caller that stops early never leaves a file without its trailer.
class GifOutput {
 public:
  ~GifOutput() { finish(); }
  bool open(const std::filesystem::path& path) { return file_.open(path); }
  bool write(const std::vector<std::uint8_t>& bytes) { return file_.write(bytes.data(), bytes.size()); }
  bool finish() {
    if (!file_.is_open()) return true;
    const std::uint8_t trailer = 0x3B;
    if (!file_.write(&trailer, 1)) {
      file_.discard();
      return false;
    }
    return file_.commit();
  }
  // Closes without a trailer and keeps the previous file: the frame that failed leaves nothing behind.
  void abandon() { file_.discard(); }
  platform::core::ReplacementFile& file() { return file_; }

 private:
  platform::core::ReplacementFile file_;
};

GifOptions::GifOptions() = default;
GifOptions::~GifOptions() = default;
GifOptions::GifOptions(GifOptions&&) noexcept = default;
GifOptions& GifOptions::operator=(GifOptions&&) noexcept = default;

namespace {

int table_bits(int entries) {
  int b = 1;
  while ((1 << b) < entries) ++b;
  return b;
}

void put_colour_table(platform::core::ByteWriter& w, const GifQuantized& q, int bits) {
  const std::size_t size = std::size_t{1} << bits;
  for (std::size_t i = 0; i < size; ++i) {
    if (i < q.palette.size()) {
      w.u8(q.palette[i][0]);
      w.u8(q.palette[i][1]);
      w.u8(q.palette[i][2]);
    } else {
      w.zeros(3);
    }
  }
}

// Interlaced rows go out in four passes: every 8th from 0, every 8th from 4, every 4th from 2, odd rows.
void put_image_data(std::vector<std::uint8_t>& out, const GifQuantized& q, int code_size, bool interlace) {
  out.push_back(static_cast<std::uint8_t>(code_size));
  GifLzwEncoder lzw;
  lzw.start(code_size, out);
  const std::size_t w = std::size_t(q.width);
  auto row = [&](std::int32_t y) { lzw.pixels(q.indices.data() + std::size_t(y) * w, w); };
  if (!interlace) {
    for (std::int32_t y = 0; y < q.height; ++y) row(y);
  } else {
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (std::int32_t y = kStart[pass]; y < q.height; y += kStep[pass]) row(y);
  }
  lzw.finish();
  out.push_back(0);
}

std::vector<std::uint8_t> encode_frame(const GifOptions& o, const GifQuantized& q, bool masked) {
  const int n = static_cast<int>(q.palette.size());
  const int bits = table_bits(n + (masked ? 1 : 0));
  const int code_size = bits < 2 ? 2 : bits;
  std::vector<std::uint8_t> out;
  out.reserve(q.indices.size() / 2 + 1024);
  platform::core::ByteWriter w(out);
  const bool opens_file = o.frameKind == 0 || o.frameKind == 1;
  if (opens_file) {
    w.text(masked || o.frameKind == 1 ? "GIF89a" : "GIF87a", 6);
    w.u16(static_cast<std::uint16_t>(q.width));
    w.u16(static_cast<std::uint16_t>(q.height));
    w.u8(static_cast<std::uint8_t>(0x80 | (bits - 1) << 4 | (bits - 1)));
    w.u8(0);  // background colour index
    w.u8(0);  // pixel aspect ratio
    put_colour_table(w, q, bits);
    if (o.frameKind == 1) {
      w.u8(0x21);
      w.u8(0xFF);
      w.u8(11);
      w.text("NETSCAPE2.0", 11);
      w.u8(3);
      w.u8(1);
      w.u16(0);  // loop for ever
      w.u8(0);
    }
  }
  if (masked || o.frameKind != 0) {
    w.u8(0x21);
    w.u8(0xF9);
    w.u8(4);
    w.u8(masked ? 0x09 : 0x00);                                         // transparent colour, restore to background
    w.u16(static_cast<std::uint16_t>(std::clamp(o.delay, 0, 0xFFFF)));  // a single image's dialog gives -1
    w.u8(static_cast<std::uint8_t>(masked ? q.transparentIndex : 0));
    w.u8(0);
  }
  w.u8(0x2C);
  w.u16(0);
  w.u16(0);
  w.u16(static_cast<std::uint16_t>(q.width));
  w.u16(static_cast<std::uint16_t>(q.height));
  if (opens_file) {
    w.u8(o.interlace ? 0x40 : 0x00);
  } else {
    w.u8(static_cast<std::uint8_t>(0x80 | (o.interlace ? 0x40 : 0) | (bits - 1)));
    put_colour_table(w, q, bits);
  }
  put_image_data(out, q, code_size, o.interlace != 0);
  return out;
}

int fail(GifOptions& options) {
  if (options.file) options.file->abandon();
  options.file.reset();
  return 0;
}

}  // namespace

int WriteGif(const std::filesystem::path& path, GifOptions& options, const title::ImageBuffer& colour,
             const title::ImageBuffer* mask) {
  const int kind = options.frameKind;
  if (kind < 0 || kind > 3) return fail(options);
  // A GIF's sides are 16-bit.
  if (colour.width > 0xFFFF || colour.height > 0xFFFF) return fail(options);
  GifQuantized q;
  if (!QuantizeForGif(colour, mask, options.colours, options.dither != 0, q)) return fail(options);
  if (kind == 0 || kind == 1) {
    options.file = std::make_shared<GifOutput>();  // an earlier open animation is finished first
    if (!options.file->open(path)) return fail(options);
  } else if (!options.file || !options.file->file().is_open()) {
    return fail(options);
  }
  if (!options.file->write(encode_frame(options, q, mask != nullptr))) return fail(options);
  if (kind == 0 || kind == 3) {
    bool done = options.file->finish();
    options.file.reset();
    return done ? 1 : 0;
  }
  return 1;
}

int FinishGif(GifOptions& options) {
  if (!options.file) return 1;
  bool done = options.file->finish();
  options.file.reset();
  return done ? 1 : 0;
}

}  // namespace editor::writers
