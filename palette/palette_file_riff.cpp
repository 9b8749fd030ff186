// RIFF palette files: form "PAL " with a "data" chunk holding a logical palette.
#include "palette/pal_strings.h"
#include "palette/palette_file.h"
#include "platform/core/byte_codec.h"

namespace pal {
namespace {

using platform::core::load_le32;

bool tag(const std::uint8_t* p, const char* t) { return p[0] == t[0] && p[1] == t[1] && p[2] == t[2] && p[3] == t[3]; }

}  // namespace

LONG read_riff_palette(ByteSource& file, LOGPALETTE& work) {
  std::uint8_t head[12];
  if (!file.seek(0) || file.read(head, sizeof head) != sizeof head)
    return refuse_palette_file(kErrBadFormat, 503, "no RIFF header");
  if (!tag(head, "RIFF") || !tag(head + 8, "PAL "))
    return refuse_palette_file(kErrBadFormat, 504, "not a RIFF PAL form");
  // The form ends where its size says, or at the end of the file when that comes first.
  std::uint64_t form_size = load_le32(head + 4);
  if (form_size < 4) return refuse_palette_file(kErrDamaged, 505, "form size under 4");
  std::uint64_t form_end = std::min<std::uint64_t>(8 + form_size, file.size());
  std::uint64_t pos = 12;
  std::uint32_t data_size = 0;
  for (;;) {
    std::uint8_t chunk[8];
    if (pos + 8 > form_end || !file.seek(pos) || file.read(chunk, 8) != 8)
      return refuse_palette_file(kErrDamaged, 506, "no data chunk inside the form");
    std::uint32_t size = load_le32(chunk + 4);
    if (tag(chunk, "data")) {
      data_size = size;
      break;
    }
    pos += 8 + std::uint64_t{size} + (size & 1);  // chunks are padded to even sizes
  }
  if (data_size >= 1033) return refuse_palette_file(kErrDamaged, 507, "data chunk over 1032 bytes");
  std::uint8_t data[1032];
  if (pos + 8 + data_size > file.size() || file.read(data, data_size) != data_size)
    return refuse_palette_file(kErrDamaged, 508, "data chunk cut off");
  platform::core::ByteReader r(std::span<const std::uint8_t>(data, data_size));
  std::uint16_t version = r.u16();
  std::uint16_t count = r.u16();
  // The entry count must fit the chunk; an empty palette is no palette.
  if (!r.ok() || version != 0x300 || count == 0 || count > 256 || 4 + 4 * std::uint32_t{count} > data_size)
    return refuse_palette_file(kErrDamaged, 509, "not a palette of version 0x300 with 1 to 256 entries in the chunk");
  work.palVersion = version;
  work.palNumEntries = count;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = data + 4 + 4 * i;
    work.palPalEntry[i] = PALETTEENTRY{e[0], e[1], e[2], e[3]};
  }
  return 1;
}

}  // namespace pal
