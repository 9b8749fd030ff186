/*
 * Converts the header and the directory entry to and from their stored bytes. Each record has a
 * single field list, run with a writer to encode and a reader to decode, so the two directions
 * cannot drift apart. The order of the calls is the layout.
 */
#include "platform/storage/cfb_format.h"

#include <algorithm>

#include "platform/core/stored_layout.h"

namespace platform::storage::detail {
namespace {

using core::Stored;

template <class Fields>
void stored_layout(Fields& f, Stored<Header> auto& h) {
  f.fixed(kSignature);  // the reader checks it before the fields
  f.pad(16);            // class id
  f(h.minorVersion);
  f(h.majorVersion);
  f(h.byteOrder);
  f(h.sectorShift);
  f(h.miniSectorShift);
  f.pad(6);
  f(h.dirSectorCount);
  f(h.fatSectorCount);
  f(h.firstDirSector);
  f(h.transactionSignature);
  f(h.miniStreamCutoff);
  f(h.firstMiniFatSector);
  f(h.miniFatSectorCount);
  f(h.firstDifatSector);
  f(h.difatSectorCount);
  // Fills the record exactly: 76 bytes come before it, and 109 entries of 4 bytes make 512.
  f(h.difat);
}

// The fields lie where DirEntryField says; entry_size() and the in-place patches of the loader rely on it.
template <class Fields>
void stored_layout(Fields& f, Stored<DirEntry> auto& e) {
  f(e.name);
  f(e.nameBytes);
  f(e.type);
  f(e.color);
  f(e.left);
  f(e.right);
  f(e.child);
  f(e.clsid);
  f(e.stateBits);
  f(e.created);
  f(e.modified);
  f(e.startSector);
  f(e.size);
}

}  // namespace

std::vector<std::uint8_t> encode_header(const Header& h) {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize);
  core::FieldWriter w(out);
  stored_layout(w, h);
  return out;
}

bool decode_header(std::span<const std::uint8_t> in, Header& h) {
  // The length test must come first, since std::equal reads eight bytes of `in` without checking
  // its end.
  if (in.size() < kHeaderSize || !std::equal(kSignature.begin(), kSignature.end(), in.begin())) return false;
  core::FieldReader r(in.subspan(0, kHeaderSize));
  stored_layout(r, h);
  return r.ok();
}

void encode_dir_entry(std::vector<std::uint8_t>& out, const DirEntry& e) {
  core::FieldWriter w(out);
  stored_layout(w, e);
}

DirEntry decode_dir_entry(std::span<const std::uint8_t> in) {
  DirEntry e;
  // Input that is too short gives a default entry, whose type is unused, not an error.
  if (in.size() < kDirEntrySize) return e;
  core::FieldReader r(in.first(kDirEntrySize));
  stored_layout(r, e);
  return e;
}

}  // namespace platform::storage::detail
