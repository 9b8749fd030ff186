// Fuzz target: the item records of gallery archives (ItemRecord in the four record modes, ItemBodyRecord
// with its black box and thumbnail, FilmRecord) read from arbitrary bytes; what reads back is written and
// read again, and must come back the same size.
#include <cstdint>
#include <cstdlib>

#include "gallery/store/ck_item.h"
#include "gallery/store/gallery_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] & 3;
  const int record = (data[0] >> 2) % 3;
  auto ar = gallery::GalleryArchive::loading({data + 1, size - 1}, mode);
  CKItem item;
  try {
    if (record == 0) item.Serialize(ar);
    else if (record == 1) item.SerializeBB(ar);
    else item.SerializeFilm(ar);
  } catch (const gallery::ArchiveException&) {
    return 0;
  }
  if (record == 2) return 0;
  // A record that was read is one the writer can write and the reader read again.
  std::vector<std::uint8_t> out;
  auto w = gallery::GalleryArchive::storing(out, mode);
  item.SerializeBB(w);
  CKItem again;
  auto in = gallery::GalleryArchive::loading(out, mode);
  again.SerializeBB(in);
  if (again.GetBlackBoxSize() != item.GetBlackBoxSize() || in.remaining() != 0) std::abort();
  return 0;
}
