// The colour table of an 8-bit Windows bitmap file as a palette.
#include "common/packed_dib.h"
#include "palette/pal_strings.h"
#include "palette/palette_file.h"

namespace pal {

LONG read_bmp_palette(ByteSource& file, LOGPALETTE& work) {
  std::uint8_t head[14];
  if (file.read(head, sizeof head) != sizeof head) return report(kErrBadFormat, kModuleFiles, 603);
  if (head[0] != 'B' || head[1] != 'M') return report(kErrBadFormat, kModuleFiles, 604);
  std::uint8_t info_bytes[40];
  if (file.read(info_bytes, sizeof info_bytes) != sizeof info_bytes) return report(kErrDamaged, kModuleFiles, 605);
  BITMAPINFOHEADER info;
  platform::win::decode(info_bytes, info);
  if (info.biSize == 12) return report(kErrDamaged, kModuleFiles, 606);
  if (info.biSize < 40 || info.biPlanes != 1) return report(kErrDamaged, kModuleFiles, 607);
  if (info.biBitCount != 8) return report(kErrNot8Bit, kModuleFiles, 608);
  std::uint64_t count = info.biClrUsed == 0 ? 256 : info.biClrUsed;
  if (count > 256) return report(kErrColorTable, kModuleFiles, 609);
  // The table follows the header, whatever its size.
  std::uint64_t table_at = 14 + std::uint64_t{info.biSize};
  if (table_at + 4 * count > file.size() || !file.seek(table_at)) return report(kErrColorTable, kModuleFiles, 609);
  std::uint8_t table[1024];
  std::size_t bytes = static_cast<std::size_t>(4 * count);
  if (file.read(table, bytes) != bytes) return report(kErrColorTable, kModuleFiles, 609);
  work.palVersion = 0x300;
  work.palNumEntries = static_cast<WORD>(count);
  for (std::size_t i = 0; i < count; ++i)
    work.palPalEntry[i] = PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], table[4 * i + 3]};
  return 1;
}

}  // namespace pal
