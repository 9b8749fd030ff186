#include "gallery/treasure/treasure_formats.h"

#include "gallery/store/gallery_archive.h"
#include "gallery/treasure/treasure_api.h"

namespace treasure {

namespace {

std::string& app_name_storage() {
  static std::string name = "Kestrix";
  return name;
}

// The temporary folder holds the items without owning them: empty its array before it is destroyed.
struct BorrowedItems {
  CKFolder& folder;
  ~BorrowedItems() { folder.GetItemArray()->clear(); }
};

}  // namespace

const std::vector<std::uint8_t>* g_local_drag_header = nullptr;

const std::string& application_name() { return app_name_storage(); }
const std::vector<std::uint8_t>* local_drag_header() { return g_local_drag_header; }
void set_local_drag_header(const std::vector<std::uint8_t>* header) { g_local_drag_header = header; }
void set_application_name(const std::string& name) { app_name_storage() = name; }

std::vector<std::uint8_t> RenderTreasureFormat(CKFolder& source, const std::vector<int>& selection,
                                               TreasureFormat format, const std::string& app_name) {
  CKItemArray* array = source.GetItemArray();
  if (array == nullptr || array->empty()) return {};
  // The source's rights travel with its items, so that a target can tell whether a move may delete them
  // there and whether their host ids are kept.
  CKFolder temp(app_name, source.GetTrusty(), 0, source.GetExtra());
  BorrowedItems borrowed{temp};
  for (int index : selection) {
    if (index < 0 || index >= static_cast<int>(array->size())) continue;
    CKItem* item = (*array)[static_cast<std::size_t>(index)];
    item->TryLoadBB();
    if (item->GetAttrib() & kItemHasFilm) item->TryLoadFilm();
    temp.AddItem(item, 0);
  }
  if (temp.GetItemArray()->empty()) return {};
  std::vector<std::uint8_t> bytes;
  gallery::GalleryArchive ar = gallery::GalleryArchive::storing(bytes, static_cast<int>(format));
  if (format == TreasureFormat::Header) {
    // Writing the root record sets the counts that the header carries.
    std::vector<std::uint8_t> scratch;
    gallery::GalleryArchive root = gallery::GalleryArchive::storing(scratch, 1);
    temp.FirstSerialize(root);
    temp.SerializeGetHeader(ar);
    return bytes;
  }
  temp.FirstSerialize(ar);
  return bytes;
}

bool ReadTreasureHeader(CKFolder& folder, std::span<const std::uint8_t> bytes) {
  try {
    gallery::GalleryArchive ar = gallery::GalleryArchive::loading(bytes, 2);
    folder.SerializeGetHeader(ar);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::unique_ptr<CKFolder> ReadTreasureItems(std::span<const std::uint8_t> bytes, TreasureFormat format) {
  if (format == TreasureFormat::Header) return nullptr;
  auto folder = std::make_unique<CKFolder>();
  try {
    gallery::GalleryArchive ar = gallery::GalleryArchive::loading(bytes, static_cast<int>(format));
    folder->FirstSerialize(ar);
  } catch (const std::exception&) {
    return nullptr;
  }
  return folder;
}

}  // namespace treasure

int GetClipBoardDataHeader(CKFolder* folder, const unsigned char* data, std::size_t size) {
  if (folder == nullptr || data == nullptr) return 0;
  return treasure::ReadTreasureHeader(*folder, {data, size}) ? 1 : 0;
}
