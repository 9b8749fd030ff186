// Fuzz target: the folder tree of a gallery file (RootRecord, FolderHeader, FolderRecord with its items
// and sub-folders) read from arbitrary bytes. A damaged record may only end in ArchiveException.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "gallery/store/ck_folder.h"
#include "gallery/store/gallery_archive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Links named by the input resolve in an empty folder of our own, not among real files.
  char tmpl[] = "/tmp/gallery-tree-fuzz-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr || ::chdir(tmpl) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int which = data[0] % 3;
  auto ar = gallery::GalleryArchive::loading({data + 1, size - 1}, 0);
  CKGallery root;
  root.SetDeleteFlag();  // nothing read here may be written anywhere
  try {
    if (which == 0) {
      root.FirstSerialize(ar);
    } else if (which == 1) {
      root.SerializeGetHeader(ar);
    } else {
      auto* sub = new CKFolder();
      root.AddFolder(sub, 0);
      sub->Serialize(ar);
    }
  } catch (const gallery::ArchiveException&) {
  }
  return 0;
}
