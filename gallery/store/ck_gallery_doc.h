// CKGalleryDoc: the one gallery document of a host process: the open galleries, the current gallery and
// folder, the named mutexes of the gallery files, and the views it tells about changes. Also the library's
// shared routines around it: saving with the cross-process announcements and reacting to them.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gallery/store/ck_folder.h"
#include "gallery/store/view_hints.h"

namespace platform::win {
class NamedMutex;
}

inline constexpr const char* kFileUpdateMessage = "Treasure Window File Update";
inline constexpr const char* kLibraryWillUpdateMessage = "Treasure Window Library Will Update";

// A view of the document (the folder tree and the item views); hints as the class library's OnUpdate.
class GalleryView {
 public:
  virtual ~GalleryView() = default;
  virtual void OnUpdate(long hint, std::intptr_t info) = 0;
};

class KX_GALWIN_API CKGalleryDoc : public gallery::GalleryDocumentLink {
 public:
  CKGalleryDoc();
  ~CKGalleryDoc() override;
  CKGalleryDoc(const CKGalleryDoc&) = delete;
  CKGalleryDoc& operator=(const CKGalleryDoc&) = delete;

  int AddGallery(CKGallery* gallery);
  int ChangeGallery(CKGallery* gallery);
  int ChangeGallery(int index, int as_active);
  CKGallery* GetCurrentGallery() const { return m_pCurrentGallery; }
  CKFolder* GetCurrentFolder() const { return m_pCurrentFolder; }
  void SetCurrentFolder(CKFolder* folder) { m_pCurrentFolder = folder; }
  CKGallery* OpenOrCreateGallery(const std::string& name);
  int CloseGallery(CKGallery*) { return 1; }
  void TryReloadGallery(const std::string& path, std::intptr_t sender);
  void UpdateRelatedGallery(const std::string& path);
  static std::string GeneratePath();
  // What saves could not take in from other processes' commits since the last call (see save_conflicts).
  static std::vector<std::string> TakeSaveConflicts();

  const std::vector<CKGallery*>& galleries() const { return m_galleries; }
  platform::win::NamedMutex* file_mutex(const std::string& path);

  void AddView(GalleryView* view) { m_views.push_back(view); }
  void RemoveView(GalleryView* view);
  void UpdateAllViews(long hint, std::intptr_t info = 0);

  // gallery::GalleryDocumentLink
  void update_views(long hint, std::intptr_t info) override { UpdateAllViews(hint, info); }
  bool is_current_gallery(CKGallery* g) override { return g != nullptr && g == m_pCurrentGallery; }
  void clear_current_folder() override { m_pCurrentFolder = nullptr; }
  void save_gallery_and_notify(CKGallery* g, CKFolder* f) override;

 private:
  std::map<std::string, std::unique_ptr<platform::win::NamedMutex>> m_mutexes;
  std::vector<CKGallery*> m_galleries;
  CKGallery* m_pCurrentGallery = nullptr;
  CKFolder* m_pCurrentFolder = nullptr;
  std::vector<GalleryView*> m_views;
};

namespace gallery {

extern CKGalleryDoc* g_pGalleryDoc;
extern std::string g_strLibraryPath;

// The library gallery's path from "kestrix32.ini" [Vaultry] Library, written there with its default.
std::string GetLibraryPath();
void SaveGalleryAndNotify(CKGallery* gallery, CKFolder* folder);
// Records a failed gallery file operation for the host in k32Comm's error record (error 4003, flag 2,
// module 1500), with the reason as its text when one is given.
void RecordFileFailure(const char* reason);
// What a caught failure says to the user: "out of memory" for memory that could not be had, else its text.
std::string FailureText(const std::exception& e);
void SaveRelatedGallery(const std::string& path, CKGallery* gallery);
void SaveGalleryAndBroadcast(CKGallery* gallery, CKFolder* folder);
void BroadcastLibraryWillUpdate(const std::string& path);
int IsCurrentOpenGallery(CKGallery* gallery);
int IsFolderReadOnly(CKFolder* folder);
// The folder copy file in a per-user 0700 temporary folder; empty when there is none.
std::string GetFolderCopyPath();
int CanPasteFolder(CKFolder* folder);
// Handles one announcement received from another process (the Treasure window's receivers).
void HandleBroadcast(const std::string& name, const std::string& path, std::int64_t value);
// Folders of the gallery in the flat interface's walk order (root's items excluded).
std::vector<CKFolder*> WalkFolders(CKGallery* gallery);

}  // namespace gallery

extern "C" KX_GALWIN_API int LibraryRelated(CKFolder* folder);
