// The colour table of an 8-bit Windows bitmap file as a palette.
#include "common/packed_dib.h"
#include "palette/pal_strings.h"
#include "palette/palette_file.h"
#include "platform/core/byte_codec.h"

namespace pal {

// Checks the two headers of a bitmap in file order, starting at the source's current position, and
// then copies its colour table. The work palette is written after the last check, so a refusal
// leaves it unchanged. The code tells read_palette_file() how to go on: after -997 or -996 it
// tries the RIFF reader, while -992 and -991 are final.
LONG read_bmp_palette(ByteSource& file, LOGPALETTE& work) {
  std::uint8_t head[14];
  if (file.read(head, sizeof head) != sizeof head)
    return refuse_palette_file(kErrBadFormat, 603, "no bitmap file header");
  if (platform::core::load_le16(head) != kBitmapFileType)
    return refuse_palette_file(kErrBadFormat, 604, "not a bitmap file");
  std::uint8_t info_bytes[40];
  if (file.read(info_bytes, sizeof info_bytes) != sizeof info_bytes)
    return refuse_palette_file(kErrDamaged, 605, "info header cut off");
  BITMAPINFOHEADER info;
  platform::win::decode(info_bytes, info);
  if (info.biSize == 12) return refuse_palette_file(kErrDamaged, 606, "an OS/2 bitmap header");
  if (info.biSize < 40 || info.biPlanes != 1)
    return refuse_palette_file(kErrDamaged, 607, "info header under 40 bytes or planes other than 1");
  if (info.biBitCount != 8) return refuse_palette_file(kErrNot8Bit, 608, "not 8 bits per pixel");
  // A count of 0 stands for the full 256 entries of an 8-bit bitmap.
  std::uint64_t count = info.biClrUsed == 0 ? 256 : info.biClrUsed;
  if (count > 256) return refuse_palette_file(kErrColourTable, 609, "more than 256 colours");
  // The table follows the header, whatever its size.
  std::uint64_t table_at = 14 + std::uint64_t{info.biSize};
  // A 40-byte header puts the table at 54, so 256 entries need a file of at least 1078 bytes. The
  // 64-bit sum cannot wrap, even for a huge biSize.
  if (table_at + 4 * count > file.size() || !file.seek(table_at))
    return refuse_palette_file(kErrColourTable, 609, "colour table beyond the file");
  std::uint8_t table[1024];
  std::size_t bytes = static_cast<std::size_t>(4 * count);
  if (file.read(table, bytes) != bytes) return refuse_palette_file(kErrColourTable, 609, "colour table cut off");
  work.palVersion = 0x300;
  work.palNumEntries = static_cast<WORD>(count);
  // The file stores blue, green, red and a fourth byte; a palette entry starts with red, so the
  // first and third bytes change places.
  for (std::size_t i = 0; i < count; ++i)
    work.palPalEntry[i] = PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], table[4 * i + 3]};
  return 1;
}

}  // namespace pal
