#include "platform/storage/cfb_format.h"

#include <algorithm>

#include "platform/core/byte_codec.h"

namespace platform::storage::detail {

using platform::core::ByteReader;
using platform::core::ByteWriter;

std::vector<std::uint8_t> encode_header(const Header& h) {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize);
  ByteWriter w(out);
  w.bytes(kSignature);
  w.zeros(16);  // class id
  w.u16(h.minorVersion);
  w.u16(h.majorVersion);
  w.u16(h.byteOrder);
  w.u16(h.sectorShift);
  w.u16(h.miniSectorShift);
  w.zeros(6);
  w.u32(h.dirSectorCount);
  w.u32(h.fatSectorCount);
  w.u32(h.firstDirSector);
  w.u32(h.transactionSignature);
  w.u32(h.miniStreamCutoff);
  w.u32(h.firstMiniFatSector);
  w.u32(h.miniFatSectorCount);
  w.u32(h.firstDifatSector);
  w.u32(h.difatSectorCount);
  for (std::uint32_t d : h.difat) w.u32(d);
  return out;
}

bool decode_header(std::span<const std::uint8_t> in, Header& h) {
  if (in.size() < kHeaderSize || !std::equal(kSignature.begin(), kSignature.end(), in.begin())) return false;
  ByteReader r(in.subspan(0, kHeaderSize));
  r.skip(8 + 16);
  h.minorVersion = r.u16();
  h.majorVersion = r.u16();
  h.byteOrder = r.u16();
  h.sectorShift = r.u16();
  h.miniSectorShift = r.u16();
  r.skip(6);
  h.dirSectorCount = r.u32();
  h.fatSectorCount = r.u32();
  h.firstDirSector = r.u32();
  h.transactionSignature = r.u32();
  h.miniStreamCutoff = r.u32();
  h.firstMiniFatSector = r.u32();
  h.miniFatSectorCount = r.u32();
  h.firstDifatSector = r.u32();
  h.difatSectorCount = r.u32();
  for (std::uint32_t& d : h.difat) d = r.u32();
  return r.ok();
}

void encode_dir_entry(std::vector<std::uint8_t>& out, const DirEntry& e) {
  ByteWriter w(out);
  for (std::uint16_t c : e.name) w.u16(c);
  w.u16(e.nameBytes);
  w.u8(e.type);
  w.u8(e.color);
  w.u32(e.left);
  w.u32(e.right);
  w.u32(e.child);
  w.bytes(e.clsid);
  w.u32(e.stateBits);
  w.u64(e.created);
  w.u64(e.modified);
  w.u32(e.startSector);
  w.u64(e.size);
}

DirEntry decode_dir_entry(std::span<const std::uint8_t> in) {
  using platform::core::load_le16;
  using platform::core::load_le32;
  DirEntry e;
  if (in.size() < kDirEntrySize) return e;
  const std::uint8_t* p = in.data();
  for (std::size_t i = 0; i < e.name.size(); ++i) e.name[i] = load_le16(p + 2 * i);
  e.nameBytes = load_le16(p + kEntryNameBytes);
  e.type = p[kEntryType];
  e.color = p[67];
  e.left = load_le32(p + kEntryLeft);
  e.right = load_le32(p + kEntryRight);
  e.child = load_le32(p + kEntryChild);
  std::copy(p + 80, p + 96, e.clsid.begin());
  e.stateBits = load_le32(p + 96);
  e.created = load_le32(p + 100) | std::uint64_t{load_le32(p + 104)} << 32;
  e.modified = load_le32(p + 108) | std::uint64_t{load_le32(p + 112)} << 32;
  e.startSector = load_le32(p + kEntryStart);
  e.size = entry_size(p);
  return e;
}

}  // namespace platform::storage::detail
