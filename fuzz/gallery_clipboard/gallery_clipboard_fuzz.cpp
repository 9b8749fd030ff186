// Fuzz target: what another program puts on the clipboard or drops in the gallery's formats: a root
// record of mode 1, 2 or 3 with its items and folders, or a mode-2 header. A damaged record may only end
// in ArchiveException; what was read writes and reads back the same in its mode.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "gallery/store/ck_folder.h"
#include "gallery/store/gallery_archive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Relative links name nothing (there is no gallery file to resolve them against); the working folder
  // is an empty one of our own all the same.
  char tmpl[] = "/tmp/gallery-clipboard-fuzz-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr || ::chdir(tmpl) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int which = data[0] % 4;
  const int mode = which == 0 ? 2 : which;  // 0: the header
  auto ar = gallery::GalleryArchive::loading({data + 1, size - 1}, mode);
  CKFolder folder;
  folder.SetDeleteFlag();  // pasted data never writes anything
  try {
    if (which == 0) {
      folder.SerializeGetHeader(ar);
      return 0;
    }
    folder.FirstSerialize(ar);
  } catch (const gallery::ArchiveException&) {
    return 0;
  }
  for (CKFolder* sub : *folder.GetFolderList())
    if (!sub->GetLinkPath().empty() && !sub->IsLinkUnloaded() && !sub->IsLinkReadOnly()) std::abort();
  std::vector<std::uint8_t> out;
  auto w = gallery::GalleryArchive::storing(out, mode);
  folder.FirstSerialize(w);
  CKFolder again;
  again.SetDeleteFlag();
  auto in = gallery::GalleryArchive::loading(out, mode);
  try {
    again.FirstSerialize(in);
  } catch (const gallery::ArchiveException&) {
    std::abort();  // what this library wrote it must read
  }
  if (again.GetItemArray()->size() != folder.GetItemArray()->size()) std::abort();
  return 0;
}
