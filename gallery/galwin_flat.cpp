// The plain exported functions of the gallery library, over the store's classes.
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "gallery/treasure/add_to_library.h"
#include "gallery/galwin.h"
#include "gallery/store/gallery_locks.h"
#include "gallery/store/ansi_codepage.h"
#include "gallery/store/gallery_strings.h"
#include "gallery/store/item_add.h"
#include "platform/core/handle_table.h"
#include "platform/core/thousands.h"
#include "platform/core/trace.h"
#include "platform/win/broadcast_bus.h"
#include "platform/win/private_profile.h"

using namespace gallery;
using platform::core::HandleKind;

namespace {

// Folders that a batch of additions created, for the hint at its end.
bool take_folder_added() {
  bool added = g_bFolderAdded;
  g_bFolderAdded = false;
  return added;
}

bool is_current(CKGallery* g) { return g_pGalleryDoc != nullptr && g_pGalleryDoc->GetCurrentGallery() == g; }

void hint(long h, std::intptr_t info = 0) {
  if (g_pGalleryDoc != nullptr) g_pGalleryDoc->UpdateAllViews(h, info);
}

// A text the code page cannot hold would be stored changed: the function that was handed it refuses it
// with one trace line.
bool storable(std::string_view text, const char* function) {
  const std::string refused = unstorable_character(text);
  if (refused.empty()) return true;
  platform::core::trace(platform::core::TraceArea::Gallery, "%s refused: the character \"%s\" is not in the code page",
                        function, refused.c_str());
  return false;
}

bool storable_item(CKItem& item, const char* function) {
  return storable(item.GetItemName(), function) && storable(item.GetDescription(), function) &&
         storable(item.GetAnnotation(), function) && storable(item.GetFileName(), function);
}

// Folders named on the way are made when missing, so the path's names are stored texts too.
template <typename Fn>
int with_parts(const char* path, const char* function, Fn fn) {
  if (path == nullptr || !storable(path, function)) return 0;
  FolderPathParts parts = SplitFolderPath(path);
  return fn(parts);
}

}  // namespace

CKGallery* GalleryFromHandle(DWORD handle) {
  return static_cast<CKGallery*>(platform::core::handle_lookup(handle, HandleKind::Gallery));
}

DWORD HandleOfGallery(CKGallery* gallery) {
  return gallery == nullptr ? 0 : platform::core::handle_register(gallery, HandleKind::Gallery);
}

CKGalleryDoc* GetGalleryDoc() {
  CreateGalleryDoc();
  return g_pGalleryDoc;
}

int CreateGalleryDoc() {
  if (g_pGalleryDoc == nullptr) new CKGalleryDoc();
  return g_pGalleryDoc != nullptr ? 1 : 0;
}

// ---- galleries ----

DWORD LoadGallery(const char* path) {
  // A missing or read-only file is refused by the open, which records why.
  if (path == nullptr) return 0;
  CreateGalleryDoc();
  auto gallery = std::make_unique<CKGallery>();
  if (gallery->OpenFile(path, 0) != 1) {
    gallery->SetDeleteFlag();
    return 0;
  }
  CKGallery* g = gallery.release();
  g_pGalleryDoc->AddGallery(g);
  return HandleOfGallery(g);
}

DWORD CreateGallery(const char* name, const char* path, DWORD adopt, DWORD trusty, DWORD extra) {
  CreateGalleryDoc();
  if (name != nullptr && !storable(name, "CreateGallery")) return 0;
  std::string file = path != nullptr ? std::string(path) : CKGalleryDoc::GeneratePath();
  if (file.empty()) return 0;
  auto gallery = std::make_unique<CKGallery>(name ? name : "", trusty, adopt, extra);
  if (gallery->CreateFileA(file.c_str()) != 1) {
    gallery->SetDeleteFlag();
    return 0;
  }
  CKGallery* g = gallery.release();
  g_pGalleryDoc->AddGallery(g);
  return HandleOfGallery(g);
}

int CreateGalleryFile(const char* name, const char* path, DWORD adopt, DWORD trusty, DWORD extra) {
  if (name != nullptr && !storable(name, "CreateGalleryFile")) return 0;
  std::string file = path != nullptr ? std::string(path) : CKGalleryDoc::GeneratePath();
  if (file.empty()) return 0;
  CKGallery gallery(name ? name : "", trusty, adopt, extra);
  if (gallery.CreateFileA(file.c_str()) != 1) {
    gallery.SetDeleteFlag();
    return 0;
  }
  return 1;  // the new file holds the tree from its first commit
}

int SetCurrentGallery(DWORD handle, const char* path) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr || g_pGalleryDoc == nullptr) return 0;
  g_pGalleryDoc->ChangeGallery(g);
  int result = 1;
  if (path != nullptr) result = g->SetCurrentFolderByPath(path);
  g_pGalleryDoc->SetCurrentFolder(g->GetCurrentFolder());
  hint(kHintCurrentGallerySet);
  return result;
}

DWORD GetCurrentGallery() { return g_pGalleryDoc == nullptr ? 0 : HandleOfGallery(g_pGalleryDoc->GetCurrentGallery()); }

CKFolder* GetCurrentFolder(DWORD handle) {
  CKGallery* g = GalleryFromHandle(handle);
  return g ? g->GetCurrentFolder() : nullptr;
}

CKFolder* GetFirstFolder(DWORD handle) {
  CKGallery* g = GalleryFromHandle(handle);
  return g ? g->GetFirstSubFolder() : nullptr;
}

CKFolder* GetNextFolder(DWORD, CKFolder* folder) {
  if (folder == nullptr) return nullptr;
  CKFolder* next = folder->NextFolder(0);
  return next == folder ? nullptr : next;
}

void UpdateGallery(DWORD handle) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return;
  hint(kHintBeforeUnlink);
  SaveGalleryAndNotify(g, nullptr);
  if (is_current(g)) hint(kHintContentChanged);
}

int ReloadGallery(DWORD handle) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return 0;
  if (is_current(g)) hint(kHintRedraw);
  return 1;
}

int LinkFile(DWORD handle, const char* path) {
  CKGallery* g = GalleryFromHandle(handle);
  return g ? g->LinkFile(path) : 0;
}

int CreateFolder(DWORD handle, const char* path) { return CreateFolder(handle, path, 0, 0, 0); }

int CreateFolder(DWORD handle, const char* path, DWORD adopt, DWORD trusty, DWORD extra) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return 0;
  return with_parts(path, "CreateFolder", [&](const FolderPathParts& parts) {
    return parts.empty() ? 1 : g->OpenOrCreateSubFolder(parts, 0, adopt, trusty, extra);
  });
}

int EnumerateAllItems(CKFolder* folder) { return folder ? folder->EnumerateItems(folder) : 0; }

int EnumerateAllFolders(CKFolder* folder) { return folder ? folder->EnumerateFolders(folder) : 0; }

CKFolder* FindFolderByPath(DWORD handle, const char* path) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr || path == nullptr) return nullptr;
  FolderPathParts parts = SplitFolderPath(path);
  if (parts.empty()) return nullptr;
  return g->GetSubFolder(parts, 0);
}

int EnsureItemVisible(DWORD handle, const char* path, int host_id) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr || g_pGalleryDoc == nullptr) return 0;
  g_pGalleryDoc->ChangeGallery(g);
  if (path != nullptr) g->SetCurrentFolderByPath(path);
  CKFolder* current = g->GetCurrentFolder();
  g_pGalleryDoc->SetCurrentFolder(current);
  g->GenerateActiveFolderPath();
  if (current == nullptr) return 0;
  auto* items = current->GetItemArray();
  for (std::size_t i = 0; i < items->size(); ++i) {
    (*items)[i]->TryLoadBB();
    if ((*items)[i]->GetItemId() == host_id) {
      hint(kHintEnsureVisible, static_cast<std::intptr_t>(i));
      return 1;
    }
  }
  return 0;
}

// ---- items ----

int AddItem(DWORD handle, const char* path, CKItem* item) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr || item == nullptr || path == nullptr) return 0;
  if (!storable_item(*item, "AddItem") || !storable(path, "AddItem")) return 0;
  FolderPathParts parts = SplitFolderPath(path);
  if (parts.empty()) return 0;
  const int added = AddItemAndSave(g, parts, item);
  if (added && is_current(g)) hint(kHintContentChanged);
  return added;
}

int AddItem(DWORD, const char*, CKItem**, int) { return 0; }

DWORD AddItemExBegin(DWORD handle) { return handle; }
DWORD DeleteItemExBegin(DWORD handle) { return handle; }
DWORD UpdateItemExBegin(DWORD handle) { return handle; }

int AddItemEx(DWORD handle, const char* path, CKItem* item) { return AddItemEx(handle, path, 0, 0, item); }

int AddItemEx(DWORD handle, const char* path, DWORD adopt, DWORD trusty, CKItem* item) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr || item == nullptr || !storable_item(*item, "AddItemEx")) return 0;
  return with_parts(path, "AddItemEx", [&](const FolderPathParts& parts) {
    return parts.empty() ? 0 : g->OpenOrCreateSubFolder(parts, 0, adopt, trusty, item);
  });
}

void AddItemExEnd(DWORD handle, int no_save) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return;
  if (!no_save) SaveGalleryAndNotify(g, nullptr);
  if (is_current(g)) hint(take_folder_added() ? kHintFolderAddedInBatch : kHintContentChanged);
}

int DeleteItemEx(DWORD handle, const char* path, int host_id) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return 0;
  return with_parts(path, "DeleteItemEx", [&](const FolderPathParts& parts) {
    return parts.empty() ? 0 : g->OpenOrCreateSubFolder(parts, 0, host_id);
  });
}

int DeleteItemEx2(DWORD handle, const char* path, DWORD stream_number) {
  CKFolder* f = FindFolderByPath(handle, path);
  return f ? f->RemoveItem2(stream_number, 1) : 0;
}

void DeleteItemExEnd(DWORD handle, int no_save) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return;
  if (!no_save) SaveGalleryAndNotify(g, nullptr);
  if (is_current(g)) hint(kHintContentChanged);
}

int DeleteAllItems(DWORD handle, const char* path) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return 0;
  int r = with_parts(path, "DeleteAllItems", [&](const FolderPathParts& parts) {
    return parts.empty() ? 0 : g->RemoveSubFolderContents(parts, 0);
  });
  SaveGalleryAndNotify(g, nullptr);
  if (is_current(g)) hint(kHintContentChanged);
  return r;
}

CKItem* UpdateItemEx(DWORD handle, const char* path, int host_id) {
  CKFolder* f = FindFolderByPath(handle, path);
  return f ? f->GetItemByItemId(host_id) : nullptr;
}

CKItem* UpdateItemEx2(DWORD handle, const char* path, DWORD stream_number) {
  CKFolder* f = FindFolderByPath(handle, path);
  return f ? f->GetItemByItemNumber(stream_number) : nullptr;
}

CKItem* GetItemEx(DWORD handle, const char* path, int host_id) { return UpdateItemEx(handle, path, host_id); }

void UpdateItemExEnd(DWORD handle, const char* path, int no_save) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return;
  if (!no_save) SaveGalleryAndNotify(g, path ? FindFolderByPath(handle, path) : nullptr);
  if (is_current(g)) hint(kHintUpdatesEnded);
}

// ---- the library gallery ----

std::string GetLibraryPath() { return gallery::GetLibraryPath(); }

std::string GetLibraryFolderName() { return "\\" + gallery_string(kStrLibraryName); }

namespace {

CKGallery* open_or_create_library(const std::string& path, DWORD adopt) {
  if (path.empty()) return nullptr;
  BroadcastLibraryWillUpdate(path);
  {
    // Made once, by whichever process finds it missing first; the others open what it made.
    FileMutexHold lock(path);
    if (!lock.locked()) return nullptr;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
      auto g = std::make_unique<CKGallery>(gallery_string(kStrLibraryName), kTrustLibraryRoot, adopt, 0);
      if (g->CreateFileA(path.c_str()) != 1) {
        g->SetDeleteFlag();
        return nullptr;
      }
      g->SetStorageNumber(g->GetNewFolderStorageNumber());
      g->GetFolderStorageCompound();
      return g.release();
    }
  }
  // A read-only library is the user's and stays as it is.
  if (file_is_read_only_or_missing(path)) return nullptr;
  auto g = std::make_unique<CKGallery>();
  if (g->OpenFile(path.c_str(), 0) != 1) {
    g->SetDeleteFlag();
    return nullptr;
  }
  return g.release();
}

}  // namespace

DWORD LoadLibraryGallery() {
  CreateGalleryDoc();
  CKGallery* g = open_or_create_library(g_strLibraryPath, 0x387F);
  return HandleOfGallery(g);
}

int ReleaseLibraryGallery(DWORD handle) {
  CKGallery* g = GalleryFromHandle(handle);
  if (g == nullptr) return 0;
  SaveGalleryAndNotify(g, nullptr);
  platform::core::handle_release(handle);
  delete g;
  return 1;
}

int AddItemsToLibrary2(CKItem** items, int count, const char* path) {
  DWORD library = LoadLibraryGallery();
  if (library == 0) {
    for (int i = 0; items != nullptr && i < count; ++i) delete items[i];
    return 0;
  }
  CKGallery* g = GalleryFromHandle(library);
  AddItemExBegin(library);
  // Every item is the library's from the call on; one it could not take (a text it cannot store, memory
  // that ran out) is deleted and the call says so with 0.
  bool all_taken = true;
  for (int i = 0; items != nullptr && i < count; ++i) {
    CKItem* item = items[i];
    if (item->GetItemType() == kFileItemType && item->GetDescription().empty())
      item->GetDescription() = MakeFileItemDescription(item->GetFileName());
    item->SetModified(1);
    const bool taken = path != nullptr && *path != '\0'
                           ? AddItemEx(library, path, 0x387F, kTrustUserFolder, item) == 1
                           : storable_item(*item, "AddItemsToLibrary2") && g->AddItem(item, 1) == 1;
    if (!taken) delete item;
    all_taken = all_taken && taken;
  }
  AddItemExEnd(library, 0);
  ReleaseLibraryGallery(library);
  return all_taken ? 1 : 0;
}

// ---- file types and descriptions ----

namespace {

// The gallery groups digits with one character: the first of the user's separator.
std::string thousands(std::uint64_t n) {
  const std::string sep = platform::win::profile_string("intl", "sThousand", ",", "win.ini");
  return platform::core::format_thousands(n, std::string(1, sep.empty() ? ',' : sep[0]));
}

std::string insert_number(const std::string& format, const std::string& number) {
  std::string out = format;
  auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, number);
  return out;
}

}  // namespace

std::string FormatFileSize(std::uint64_t bytes) {
  if (bytes < 101377) return insert_number(gallery_string(kStrBytes), thousands(bytes));
  return insert_number(gallery_string(kStrKilobytes), thousands((bytes + 512) / 1024));
}

std::string MakeFileItemDescription(const std::string& file_name) {
  struct stat st {};
  if (::stat(file_name.c_str(), &st) != 0) return {};
  // The texts of the path and time lines come from the host's resources, which this library does not
  // have; an absent text leaves its line out.
  return "File size: " + FormatFileSize(static_cast<std::uint64_t>(st.st_size));
}

// ---- announcements ----

namespace gallery {
// Listening starts when the library loads, so that no announcement is missed before the first dispatch.
platform::win::BroadcastReceiver& announcement_receiver() {
  static platform::win::BroadcastReceiver receiver;
  return receiver;
}
}  // namespace gallery

namespace {

// Announcements answered while this process's own broadcast waited, handled at the next dispatch.
std::vector<platform::win::BroadcastMessage>& deferred_announcements() {
  static std::vector<platform::win::BroadcastMessage> list;
  return list;
}

void handle_announcement(const platform::win::BroadcastMessage& m, GalleryAnnouncementProc seen) {
  HandleBroadcast(m.name, m.path, m.value);
  treasure::AnnouncementArrived(m.name, m.path, m.value);
  if (seen != nullptr) seen(m.name.c_str(), m.path.c_str(), m.value, static_cast<int>(m.sender));
}

}  // namespace

int DispatchGalleryAnnouncements(int timeout_ms, GalleryAnnouncementProc seen) {
  // While this process's own announcement waits for answers it answers others at once, so that two
  // hosts that announce at the same time do not wait out each other's deadline. What they announced is
  // acted on here, between the host's own operations, never in the middle of one; nothing is lost by
  // the wait, since every save takes in what others committed.
  platform::win::set_broadcast_wait_hook([] {
    announcement_receiver().dispatch(
        0, [](const platform::win::BroadcastMessage& m) { deferred_announcements().push_back(m); });
  });
  std::vector<platform::win::BroadcastMessage> waiting;
  waiting.swap(deferred_announcements());
  for (const auto& m : waiting) handle_announcement(m, seen);
  return static_cast<int>(waiting.size()) +
         announcement_receiver().dispatch(
             timeout_ms, [seen](const platform::win::BroadcastMessage& m) { handle_announcement(m, seen); });
}
