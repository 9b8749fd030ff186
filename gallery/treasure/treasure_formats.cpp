#include "gallery/treasure/treasure_formats.h"

#include <filesystem>

#include "gallery/store/gallery_archive.h"
#include "gallery/treasure/treasure_api.h"
#include "platform/core/trace.h"
#include "platform/win/module_services.h"

namespace treasure {

namespace {

std::string& app_name_storage() {
  static std::string name;
  return name;
}

// The temporary folder holds the items without owning them: empty its array before it is destroyed.
struct BorrowedItems {
  CKFolder& folder;
  ~BorrowedItems() { folder.GetItemArray()->clear(); }
};

// The same for a folder held as the temporary folder's sub-folder.
struct BorrowedFolders {
  CKFolder& folder;
  ~BorrowedFolders() { folder.GetFolderList()->clear(); }
};

// Every item below `folder` with its body and film in memory, so that the records carry them.
void load_payloads(CKFolder& folder) {
  for (CKItem* item : *folder.GetItemArray()) {
    item->TryLoadBB();
    if (item->GetAttrib() & kItemHasFilm) item->TryLoadFilm();
  }
  for (CKFolder* sub : *folder.GetFolderList())
    if (sub->GetLinkPath().empty()) load_payloads(*sub);
}

std::vector<std::uint8_t> write_form(CKFolder& temp, TreasureFormat format) {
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

// The clipboard and drag formats are archives too: a refusal says which format and why.
void refused(const char* format, std::span<const std::uint8_t> bytes, const std::exception& e) {
  platform::core::trace(platform::core::TraceArea::Gallery, "%s data of %zu bytes refused: %s", format, bytes.size(),
                        e.what());
}

bool g_local_drop_moved = false;

}  // namespace

const std::vector<std::uint8_t>* g_local_drag_header = nullptr;

std::string application_name() {
  if (!app_name_storage().empty()) return app_name_storage();
  if (std::string name = toolkit_application_name(); !name.empty()) return name;
  return std::filesystem::path(platform::win::executable_path()).filename().string();
}

const std::vector<std::uint8_t>* local_drag_header() { return g_local_drag_header; }
void set_local_drag_header(const std::vector<std::uint8_t>* header) {
  g_local_drag_header = header;
  if (header != nullptr) g_local_drop_moved = false;
}
bool local_drop_moved() { return g_local_drop_moved; }
void set_local_drop_moved() { g_local_drop_moved = true; }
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
  return write_form(temp, format);
}

std::vector<std::uint8_t> RenderFolderFormat(CKFolder& folder, TreasureFormat format, const std::string& app_name) {
  CKFolder temp(app_name, folder.GetTrusty(), folder.GetAdopt(), folder.GetExtra());
  if (format == TreasureFormat::Header) {
    // The header counts one sub-folder; the folder's content is not needed for it.
    CKFolder stand_in(folder.GetFolderName(), 0, 0, 0);
    BorrowedFolders borrowed{temp};
    temp.GetFolderList()->push_back(&stand_in);
    return write_form(temp, format);
  }
  load_payloads(folder);
  BorrowedFolders borrowed{temp};
  temp.GetFolderList()->push_back(&folder);
  return write_form(temp, format);
}

bool ReadTreasureHeader(CKFolder& folder, std::span<const std::uint8_t> bytes) {
  try {
    gallery::GalleryArchive ar = gallery::GalleryArchive::loading(bytes, 2);
    folder.SerializeGetHeader(ar);
    return true;
  } catch (const std::exception& e) {
    refused(kFormatHeader, bytes, e);
    return false;
  }
}

std::unique_ptr<CKFolder> ReadTreasureItems(std::span<const std::uint8_t> bytes, TreasureFormat format) {
  if (format == TreasureFormat::Header) return nullptr;
  auto folder = std::make_unique<CKFolder>();
  try {
    gallery::GalleryArchive ar = gallery::GalleryArchive::loading(bytes, static_cast<int>(format));
    folder->FirstSerialize(ar);
  } catch (const std::exception& e) {
    refused(format == TreasureFormat::Treasure ? kFormatTreasure : kFormatInternal, bytes, e);
    return nullptr;
  }
  return folder;
}

}  // namespace treasure

int GetClipBoardDataHeader(CKFolder* folder, const unsigned char* data, std::size_t size) {
  if (folder == nullptr || data == nullptr) return 0;
  return treasure::ReadTreasureHeader(*folder, {data, size}) ? 1 : 0;
}
