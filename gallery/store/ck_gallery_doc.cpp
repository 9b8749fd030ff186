/*
 * Keeps the open galleries of one process in step with their files and with other processes. A
 * save goes through flush_and_save, and the functions that announce it then call
 * broadcast_file_update, which refreshes this process's galleries first and sends the message to
 * the others. HandleBroadcast takes the messages coming in: a coming library update makes
 * galleries on that file save, and a finished one makes them reload or redraw. All of this works
 * through the document that g_pGalleryDoc points to, so reloads, file mutexes and incoming
 * messages do nothing until one is constructed.
 */
#include "gallery/store/ck_gallery_doc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "gallery/store/gallery_locks.h"
#include "gallery/store/gallery_strings.h"
#include "gallery/store/host_callbacks.h"
#include "platform/win/broadcast_bus.h"
#include "platform/win/named_mutex.h"
#include "platform/win/private_profile.h"
#include "platform/win/settings_root.h"

namespace gallery {

CKGalleryDoc* g_pGalleryDoc = nullptr;
std::string g_strLibraryPath;

namespace {

// Another process's gallery is never one of ours: announcements from there carry this value.
constexpr std::int64_t kForeignSender = 2;

std::string settings_file() { return gallery_string(kStrSettingsFile).substr(1); }

// A library save passes the sender's address locally, so the sending gallery skips itself, and
// sends 2 to other processes, where HandleBroadcast turns it into sender 0, which matches no
// gallery, so they reload. Another gallery's save uses 1 in both places, which only redraws.
void broadcast_file_update(const std::string& path, CKGallery* sender, bool library) {
  // In this process the sender is known by address; other processes only learn whether to reload.
  std::int64_t value = library ? kForeignSender : 1;
  if (g_pGalleryDoc != nullptr)
    g_pGalleryDoc->TryReloadGallery(path, library ? reinterpret_cast<std::intptr_t>(sender) : 1);
  platform::win::broadcast_message(kFileUpdateMessage, path, value);
}

}  // namespace

std::string GetLibraryPath() {
  const std::string section = gallery_string(kStrVaultrySection);
  std::string path = platform::win::profile_string(section, "Library", "", settings_file());
  if (path.empty()) {
    const std::filesystem::path root = platform::win::settings_root();
    if (root.empty()) return {};  // a refused settings folder names no library
    path = (root / "kestrix.dat" / "library.gal").string();
    // Stored so that the next call finds the setting instead of deriving it again. The result is
    // not checked: the default path is returned even when it could not be written.
    platform::win::WritePrivateProfileStringA(section.c_str(), "Library", path.c_str(), settings_file().c_str());
  }
  return path;
}

// Null without a document and also when the mutex could not be made, so callers must test the
// result.
platform::win::NamedMutex* GetGalleryFileMutex(const std::string& path) {
  return g_pGalleryDoc == nullptr ? nullptr : g_pGalleryDoc->file_mutex(path);
}

std::vector<CKFolder*> WalkFolders(CKGallery* gallery) {
  std::vector<CKFolder*> out;
  if (gallery == nullptr) return out;
  for (CKFolder* f = gallery->GetFirstSubFolder(); f != nullptr && f != gallery;) {
    out.push_back(f);
    CKFolder* next = f->NextFolder(0);
    // Stops a walk that gets the same folder back, which would otherwise loop forever.
    if (next == f) break;
    f = next;
  }
  return out;
}

namespace {

// A folder inside a linked file has a file root other than the gallery; that file is saved first,
// then the gallery's own.
void flush_and_save(CKGallery* gallery, CKFolder* folder) {
  // One save of the gallery's file writes the folder's items with the tree (and linked files after it).
  if (folder != nullptr && folder->GetFileRoot() != gallery) folder->GetFileRoot()->SaveFile();
  gallery->SaveFile();
  // Saved, the file is let go, so that other processes can open it.
  gallery->CloseStorage(1);
}

}  // namespace

void SaveGalleryAndNotify(CKGallery* gallery, CKFolder* folder) {
  if (gallery == nullptr) return;
  flush_and_save(gallery, folder);
  // Unlike SaveGalleryAndBroadcast, this stays silent when the gallery does not use the library
  // file.
  if (gallery->IsFileInUse(g_strLibraryPath)) broadcast_file_update(g_strLibraryPath, gallery, true);
}

// Announces nothing, because it runs in answer to another process's announcement.
void SaveRelatedGallery(const std::string&, CKGallery* gallery) {
  if (gallery == nullptr) return;
  flush_and_save(gallery, nullptr);
}

void SaveGalleryAndBroadcast(CKGallery* gallery, CKFolder* folder) {
  if (gallery == nullptr) return;
  flush_and_save(gallery, folder);
  // The folder decides when there is one: a library folder linked into another gallery announces
  // the library's path, not that gallery's.
  bool library = folder != nullptr ? LibraryRelated(folder) != 0 : gallery->IsFileInUse(g_strLibraryPath) != 0;
  if (library) broadcast_file_update(g_strLibraryPath, gallery, true);
  else broadcast_file_update(gallery->GetLinkPath(), gallery, false);
}

void BroadcastLibraryWillUpdate(const std::string& path) {
  platform::win::broadcast_message(kLibraryWillUpdateMessage, path, 0);
}

// The pointer is only compared, not followed. Both tests count, since ChangeGallery(CKGallery*)
// can make a gallery current that is not in the list.
int IsCurrentOpenGallery(CKGallery* gallery) {
  if (g_pGalleryDoc == nullptr || gallery == nullptr) return 0;
  const auto& list = g_pGalleryDoc->galleries();
  return std::find(list.begin(), list.end(), gallery) != list.end() && g_pGalleryDoc->GetCurrentGallery() == gallery;
}

// Read-only means that no bit for creating or deleting folders or items is set. Trusty 0x1 (rename
// only) gives 0x1 & 0xC6 = 0, so read-only; 0x41 leaves 0x40, so writable.
int IsFolderReadOnly(CKFolder* folder) { return folder != nullptr && (folder->GetTrusty() & kTrustWritableMask) == 0; }

std::string GetFolderCopyPath() {
  // A per-user private folder, so that no other user can plant or read the copy.
  std::filesystem::path base = std::filesystem::temp_directory_path() / ("kestrix-" + std::to_string(getuid()));
  ::mkdir(base.c_str(), 0700);
  // The mkdir result is ignored because the folder may already exist; this check decides. lstat
  // does not follow a symbolic link, so a link fails S_ISDIR, and mode 0755 fails because 0755 &
  // 077 is 055.
  struct stat st {};
  if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
    return {};
  return (base / "kxcopy.gal").string();
}

int CanPasteFolder(CKFolder* folder) {
  if (folder == nullptr || !folder->CanMatchTrusty(kTrustPasteFolder)) return 0;
  const std::string path = GetFolderCopyPath();
  if (path.empty() || file_is_read_only_or_missing(path)) return 0;
  CKFolder scratch;
  int result = 0;
  try {
    scratch.ReadHeader(path.c_str());
    scratch.CloseAllStorage();
    // Every adopt bit of the copy must be in the folder's adopt: a copy with 0x3 does not fit a
    // folder with 0x1, and a copy with 0 fits nowhere.
    result = folder->CanMatchAdopt(scratch.GetAdopt());
  } catch (const std::exception&) {
    result = 0;
  }
  scratch.GetLinkPath().clear();
  return result;
}

void HandleBroadcast(const std::string& name, const std::string& path, std::int64_t value) {
  if (g_pGalleryDoc == nullptr) return;
  try {
    if (name == kLibraryWillUpdateMessage) {
      g_pGalleryDoc->UpdateRelatedGallery(path);
    } else if (name == kFileUpdateMessage && value != 0) {
      g_pGalleryDoc->TryReloadGallery(path, value == 1 ? 1 : 0);
    }
  } catch (const std::exception&) {
    // A receiver must not let a failed save or reload unwind into the event loop.
  }
}

}  // namespace gallery

using namespace gallery;

// Compares the exact text of the file root's path, so a folder of a linked library file counts
// too.
int LibraryRelated(CKFolder* folder) {
  return folder != nullptr && folder->GetFileRoot()->GetLinkPath() == g_strLibraryPath ? 1 : 0;
}

CKGalleryDoc::CKGalleryDoc() {
  g_pGalleryDoc = this;
  g_documentLink = this;
  g_strLibraryPath = GetLibraryPath();
  reset_sort_keys();
  AddKey(gallery_string(kStrName));
  AddKey(gallery_string(kStrDescription));
  AddKey(gallery_string(kStrAnnotation));
}

// The globals stay set and the mutexes alive while the galleries are deleted, so code run by their
// destructors can still reach both.
CKGalleryDoc::~CKGalleryDoc() {
  for (CKGallery* g : m_galleries) delete g;
  m_galleries.clear();
  m_mutexes.clear();
  if (g_pGalleryDoc == this) g_pGalleryDoc = nullptr;
  if (g_documentLink == this) g_documentLink = nullptr;
}

std::string gallery::gallery_mutex_name(const std::string& path) {
  // Named after the file, not after how a host spells it: one file under two spellings is one mutex.
  std::error_code ec;
  std::filesystem::path file = std::filesystem::absolute(path, ec);
  if (ec) file = path;
  else if (std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec); !ec) file = canonical;
  else file = file.lexically_normal();
  std::string name = file.string();
  // A backslash has a special meaning in Windows mutex names, where it ends a namespace prefix.
  std::replace(name.begin(), name.end(), '\\', '|');
  return name;
}

// The document owns the mutex and keeps it until it is destroyed, so the pointer stays valid until
// then. A failed one is not stored, so the next call tries again.
platform::win::NamedMutex* CKGalleryDoc::file_mutex(const std::string& path) {
  const std::string name = gallery_mutex_name(path);
  auto it = m_mutexes.find(name);
  if (it != m_mutexes.end()) return it->second.get();
  auto mutex = std::make_unique<platform::win::NamedMutex>(name);
  if (!mutex->valid()) return nullptr;
  return m_mutexes.emplace(name, std::move(mutex)).first->second.get();
}

// The document takes ownership and the destructor deletes each entry, so a gallery must be added
// only once.
int CKGalleryDoc::AddGallery(CKGallery* gallery) {
  if (gallery == nullptr) return 0;
  m_galleries.push_back(gallery);
  return 1;
}

// Only switches the pointer: nothing is saved, no view is told and the current folder stays as it
// was, unlike the overload by index.
int CKGalleryDoc::ChangeGallery(CKGallery* gallery) {
  m_pCurrentGallery = gallery;
  return 1;
}

int CKGalleryDoc::ChangeGallery(int index, int as_active) {
  if (index < 0 || index >= static_cast<int>(m_galleries.size())) return 0;
  // The outgoing gallery is saved before anything changes, so a save that throws leaves it
  // current.
  if (m_pCurrentGallery != nullptr) SaveGalleryAndBroadcast(m_pCurrentGallery, nullptr);
  m_pCurrentGallery = m_galleries[static_cast<std::size_t>(index)];
  m_pCurrentFolder = m_pCurrentGallery->GetCurrentFolder();
  UpdateAllViews(as_active ? kHintGalleryActivated : kHintCurrentGallerySet);
  return 1;
}

CKGallery* CKGalleryDoc::OpenOrCreateGallery(const std::string& name) {
  for (CKGallery* g : m_galleries)
    if (g->GetFolderName() == name) return g;
  auto* g = new CKGallery(name, 0xFFFFFFFF, 0xFFFFFFFF, 0);
  m_galleries.push_back(g);
  return g;
}

// A sender of 1 only redraws, a gallery's address leaves that gallery out, and 0 reloads each
// gallery using the file.
void CKGalleryDoc::TryReloadGallery(const std::string& path, std::intptr_t sender) {
  for (CKGallery* g : m_galleries) {
    if (!g->IsFileInUse(path) || reinterpret_cast<std::intptr_t>(g) == sender) continue;
    const bool current = g == m_pCurrentGallery;
    if (sender == 1) {
      if (current) UpdateAllViews(kHintRedraw);
      continue;
    }
    // Changes not saved yet are not dropped by a reload: the save takes in the other's commit under them.
    if (g->HasUnsavedChanges()) {
      try {
        g->SaveFile();
        if (current) UpdateAllViews(kHintRedraw);
        continue;
      } catch (const std::exception&) {
        // The file cannot be read or written now: reloading would lose the changes as well.
        continue;
      }
    }
    // The current folder is remembered as a path, because its pointer may not survive the reload.
    // If the path is no longer found afterwards, no folder is current.
    const std::string folder_path = GenerateFolderPath2(g->GetCurrentFolder());
    // A copy, because GetLinkPath returns a reference to the member, which Reload could change
    // while still using its argument.
    const std::string own_path = g->GetLinkPath();
    g->SetCurrentFolderNull();
    if (current) m_pCurrentFolder = nullptr;
    g->Reload(own_path);
    if (!folder_path.empty() && g->SetCurrentFolderByPath(folder_path.c_str())) {
      g->GenerateActiveFolderPath();
      if (current) m_pCurrentFolder = g->GetCurrentFolder();
    }
    if (current) UpdateAllViews(kHintRedraw);
    g->CloseStorage(1);
  }
}

void CKGalleryDoc::UpdateRelatedGallery(const std::string& path) {
  for (CKGallery* g : m_galleries)
    if (g->IsFileInUse(path)) SaveRelatedGallery(path, g);
}

// mkstemp fills in the X characters and creates the file, so two callers cannot get the same name.
// Empty on failure.
std::string CKGalleryDoc::GeneratePath() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "GALXXXXXX").string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return {};
  ::close(fd);
  // The name is reserved; the gallery file replaces the empty placeholder when it is created.
  return tmpl;
}

std::vector<std::string> CKGalleryDoc::TakeSaveConflicts() {
  std::vector<std::string> out;
  // The swap empties the shared list, so each conflict is handed out once.
  out.swap(save_conflicts());
  return out;
}

void CKGalleryDoc::RemoveView(GalleryView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CKGalleryDoc::UpdateAllViews(long hint, std::intptr_t info) {
  // Goes over a copy, so OnUpdate may add or remove views. A view removed midway still gets this
  // hint and must outlive the call.
  for (GalleryView* v : std::vector<GalleryView*>(m_views)) v->OnUpdate(hint, info);
}

void CKGalleryDoc::save_gallery_and_notify(CKGallery* g, CKFolder* f) { SaveGalleryAndNotify(g, f); }
