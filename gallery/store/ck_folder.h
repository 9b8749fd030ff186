// CKFolder and CKGallery: the folder tree of a gallery. A folder owns its sub-folders and items; a gallery
// is the root folder of one gallery file. Folders also keep the compound-file storages they have open
// while they read or write their file (see gallery_files.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gallery/store/ck_item.h"

namespace platform::storage {
class CompoundFile;
class Storage;
}  // namespace platform::storage
namespace gallery {
class ShareExclusiveHold;
}

class CKFolder;
using CKFolderList = std::vector<CKFolder*>;
using CKItemArray = std::vector<CKItem*>;
// A folder path split at "\" (empty parts dropped), walked by index.
using FolderPathParts = std::vector<std::string>;

// trusty bits
constexpr DWORD kTrustRename = 0x1;
constexpr DWORD kTrustCreateFolders = 0x2;
constexpr DWORD kTrustDeleteFolder = 0x4;
constexpr DWORD kTrustKeepHostIds = 0x10;
constexpr DWORD kTrustCopyFolder = 0x20;
constexpr DWORD kTrustAddItems = 0x40;
constexpr DWORD kTrustDeleteItems = 0x80;
constexpr DWORD kTrustWritableMask = 0xC6;
constexpr DWORD kTrustPasteFolder = 0x80000;
constexpr DWORD kTrustUserFolder = 0x9DAE7;
constexpr DWORD kTrustLibraryRoot = 0x9DAE2;

class KX_GALWIN_API CKFolder {
 public:
  CKFolder();
  CKFolder(const std::string& name, DWORD trusty, DWORD adopt, DWORD extra);
  // Same parent, name, adopt, trusty and extra; nothing else.
  CKFolder(const CKFolder& other);
  CKFolder& operator=(const CKFolder&) = delete;
  virtual ~CKFolder();

  virtual bool IsGallery() const { return false; }
  virtual void Serialize(gallery::GalleryArchive& ar);
  virtual int AddFolder(CKFolder* sub, int with_storage);
  virtual CKFolderList* GetFolderList();
  virtual CKItemArray* GetItemArray();
  virtual CKFolder* GetFolderByName(CKFolder*, std::string, int) { return nullptr; }
  virtual CKFolder* GetFolderByName(const std::string& name);
  virtual int RemoveSubFolder();

  void FirstSerialize(gallery::GalleryArchive& ar);
  void SerializeGetHeader(gallery::GalleryArchive& ar);
  void Clear();

  // Tree
  int Insert(CKFolder* ref, CKFolder* sub, int after);
  int DetachParent();
  CKFolder* GetSubFolder(const FolderPathParts& parts, std::size_t index);
  int IsRoot() const { return m_pParent == nullptr; }
  CKFolder* GetParent() const { return m_pParent; }
  CKFolder* GetParentFolder() const { return m_pParent; }
  void SetParentFolder(CKFolder* parent) { m_pParent = parent; }
  CKFolder* GetTop();
  CKGallery* GetRoot();
  CKFolder* GetFileRoot();
  void SetAllParent();
  CKFolder* GetFirstSubFolder();
  CKFolder* GetNextSib();
  CKFolder* NextFolder(int up);
  int IsFolderNameValid(const std::string& name);
  int CanCreate(const std::string&) { return 1; }
  int CloseFolder(CKFolder*) { return 1; }
  int IsSubFolderValid(CKFolder* f) { return f != nullptr; }
  void SetDeleteFlag() { m_bDelete = 1; }
  int GetDeleteFlag() const { return m_bDelete; }

  // Path walks that create missing folders, then act in the last one.
  int OpenOrCreateSubFolder(const FolderPathParts& parts, std::size_t index, CKItem* item);
  int OpenOrCreateSubFolder(const FolderPathParts& parts, std::size_t index, DWORD adopt, DWORD trusty, CKItem* item);
  int OpenOrCreateSubFolder(const FolderPathParts& parts, std::size_t index, DWORD adopt, DWORD trusty, DWORD extra);
  int OpenOrCreateSubFolder(const FolderPathParts& parts, std::size_t index, int host_id);
  int RemoveSubFolderContents(const FolderPathParts& parts, std::size_t index);

  // Items
  int AddItem(CKItem* item, int attach);
  int RemoveItem(int host_id, int destroy);
  int RemoveItem2(DWORD number, int destroy);
  int RemoveAllItems(int destroy);
  CKItem* GetItemByItemId(int host_id);
  CKItem* GetItemByItemNumber(DWORD number);

  // Permissions
  int CanMatchTrusty(DWORD bits) const { return (m_dwTrusty & bits) == bits; }
  int CanMatchAdopt(DWORD type) const { return type != 0 && (m_dwAdopt & type) == type; }
  void SetTrusty(DWORD t) { m_dwTrusty = t; }
  DWORD& GetTrusty() { return m_dwTrusty; }
  void SetAdopt(DWORD a) { m_dwAdopt = a; }
  DWORD& GetAdopt() { return m_dwAdopt; }
  DWORD& GetExtra() { return m_dwExtra; }

  // Numbers
  DWORD GetNewItemStreamNumber();
  DWORD GetNewFolderStorageNumber();
  int SearchFolderNumRecursive(DWORD n);
  void SetStorageNumber(DWORD n) { m_dwStorageNumber = n; }
  DWORD GetStorageNumber() const { return m_dwStorageNumber; }
  DWORD GetNextItemNumber() const { return m_dwNextItemNumber; }
  void SetNextItemNumber(DWORD n) { m_dwNextItemNumber = n; }
  void ResetFolderStorageNumber();
  void RearrangeStorageNumber(CKFolder* file_root);
  void GetFolderStorageName(char* out) const;

  // Copies, order, walks
  int CopyItems(CKFolder* src);
  int CopyRecursive(CKFolder* src);
  int Sorting(const int* keys, int key_count, int first, int last);
  int EnumerateFolders(CKFolder* start);
  int EnumerateItems(CKFolder* start);
  int EnumerateItems(int mode);

  DWORD GetItemsCount() const { return m_dwItemCount; }
  DWORD GetFoldersCount() const { return m_dwFolderCount; }
  std::string& GetFolderName() { return m_strName; }
  std::string& GetSubject() { return m_strSubject; }
  std::string& GetDescription() { return m_strDescription; }
  std::string& GetLinkPath() { return m_strLinkPath; }
  // A linked folder whose file could not be opened: it keeps its record and stores only the link.
  bool IsLinkUnloaded() const { return m_bLinkUnloaded; }
  // A linked folder read from clipboard or drag data: its file is read, never written.
  bool IsLinkReadOnly() const { return m_bLinkReadOnly; }

  // Files and storages
  int CreateFileA(const char* path);
  int OpenFile(const char* path, int load_now);
  int ReadHeader(const char* path);
  platform::storage::CompoundFile* OpenFileStorage();
  int CloseFileStorage();
  int CloseStorage(int all);
  int CloseAllStorage();
  platform::storage::Storage* GetStorage();
  platform::storage::Storage* GetStorage(platform::storage::CompoundFile* root);
  platform::storage::Storage* GetRootStorage();
  void GetFolderStorageCompound();
  void OpenFolderStorageCompound(platform::storage::CompoundFile* root);
  // Saves the file this folder is the root of (see SaveFile).
  void SaveTreeToStorage();
  void LoadTreeFromStorage();
  // Saves this file root in one commit under the file's mutex: changed item streams, the tree, and the
  // removal of streams and storages no folder or item uses any more. When another process committed since
  // this one read or wrote the file, its changes are taken in first (gallery_merge.cpp). Nothing is
  // written when nothing changed. Linked galleries below are saved after it. 1 when it wrote the file.
  int SaveFile();
  // Whether this file root holds changes its file does not have yet.
  bool HasUnsavedChanges();
  // The tree stream as this process last read or wrote it.
  const std::vector<std::uint8_t>& GetCommittedTree() const { return m_committedTree; }
  void LoadFolderHeaderFromStorage();
  int CreateFile2(const char* path);
  int LinkFile(const char* path);
  int CreateNullLinkFile(const char* path, std::string& name, DWORD, DWORD, DWORD);
  int Reload(const std::string& path);
  void GetFolderSecondStorageCompound(platform::storage::CompoundFile* copy_root);
  void GetFolderSecondStorageCompoundRecursive();
  void ReleaseFolderSecondStorageCompoundRecursive();
  platform::storage::Storage* GetSecondStorage() { return m_pCopyStorage.get(); }
  void SaveTreeToSecondStorage();
  int FlushToStorage(int all);

  // Read state shared while a tree is read.
  static int m_bLoadBBNow;
  static CKFolder* m_pCurrentFolder;
  static platform::storage::CompoundFile* m_pCurrentFileStorage;

 protected:
  void write_items_and_folders(gallery::GalleryArchive& ar, bool write_content);
  void read_items_and_folders(gallery::GalleryArchive& ar);
  void destroy_contents(bool save_linked_tree);
  // Opens the compound file at `path` share-exclusive, read-write else read-only; false on failure.
  // Opens the file storage at `path`, waiting for another holder of the file; throws ArchiveException
  // with the reason when it cannot.
  void open_file_storage_at(const std::string& path);
  // Opens the file storage of a save, share-exclusive and for writing. False when the file may not be
  // written and this root has nothing to write; otherwise a file that cannot be written is an exception
  // that says why (read-only, permission, a read-only mount, busy).
  bool open_for_saving(const std::string& path);
  // The body of SaveFile on the open file storage: 1 when it committed.
  int commit_changes(const std::string& path);
  void release_file_storage();
  // The tree stream's bytes as this folder's records stand (no item or linked file is written).
  std::vector<std::uint8_t> tree_records();
  void write_changed_items();
  // `unchanged_since_sweep`: the file holds the tree this process's last sweep committed, so a folder whose
  // items are the same as then has nothing to remove.
  void remove_unused_elements(bool unchanged_since_sweep);
  std::vector<DWORD> item_numbers();

  DWORD m_dwExtra = 0;
  std::string m_strLinkPath;
  std::unique_ptr<CKFolderList> m_pFolderList;
  std::unique_ptr<CKItemArray> m_pItemArray;
  CKFolder* m_pParent = nullptr;
  std::string m_strName;
  std::string m_strSubject;
  std::string m_strDescription;
  DWORD m_dwNextItemNumber = 0;
  DWORD m_dwStorageNumber = 0;
  std::unique_ptr<platform::storage::Storage> m_pFolderStorage;
  std::unique_ptr<platform::storage::CompoundFile> m_pFileStorage;
  std::unique_ptr<gallery::ShareExclusiveHold> m_pFileHold;  // while m_pFileStorage is open
  std::unique_ptr<platform::storage::Storage> m_pCopyStorage;
  DWORD m_dwAdopt = 0;
  DWORD m_dwTrusty = 0;
  DWORD m_dwItemCount = 0;
  DWORD m_dwFolderCount = 0;
  DWORD m_dwStorageCounter = 0;
  int m_bDelete = 0;
  bool m_bLinkUnloaded = false;
  bool m_bSaving = false;  // a save may create the folder's storage
  bool m_bLinkReadOnly = false;
  std::string m_strLinkRecord;  // a link as its record gave it, written back as it was
  std::vector<std::uint8_t> m_committedTree;
  // Of the file's top folder: the tree this process last committed with every unused element removed, and
  // the folder storages then; of each folder in it: whether it was there, and its item numbers then.
  std::vector<std::uint8_t> m_sweptTree;
  std::vector<DWORD> m_sweptStorages;
  std::vector<DWORD> m_sweptNumbers;
  bool m_swept = false;
};

class KX_GALWIN_API CKGallery : public CKFolder {
 public:
  CKGallery();
  CKGallery(const std::string& name, DWORD trusty, DWORD adopt, DWORD extra);
  CKGallery(const CKGallery& other);
  ~CKGallery() override;

  bool IsGallery() const override { return true; }
  CKFolder* GetCurrentFolder();
  int SetCurrentFolder(CKFolder* folder, int flush);
  int SetCurrentFolderByPath(const char* path);
  void SetCurrentFolderNull() { m_pCurrent = nullptr; }
  int GenerateActiveFolderPath();
  CKFolder* GetFirstCanAddItemFolder();
  int IsFileInUse(const std::string& path);
  int UnlinkAll();
  void SetAsTemp(int temp) { m_bTemp = temp; }
  void SetModified() { m_bModified = 1; }
  int IsModified() const { return m_bModified; }
  std::string GetActiveFolderPath() const { return m_strActivePath; }
  static int WakeUpGallery(DWORD) { return 1; }
  static int LetGallerySleep(DWORD) { return 1; }
  int AddToCurrentFolder(CKFolder*) { return 1; }

 private:
  CKFolder* m_pCurrent = nullptr;
  int m_bTemp = 0;
  int m_bModified = 0;
  std::string m_strActivePath;
};

// "\A\B" for folder B in A below the top; empty for null or the top.
KX_GALWIN_API std::string GenerateFolderPath2(CKFolder* folder);
// Splits at "\" and drops empty parts.
FolderPathParts SplitFolderPath(const std::string& path);

namespace gallery {
// Set by AddFolder; read and cleared by the batch end of the flat interface.
extern bool g_bFolderAdded;
// Set while a copy file is written; items then save into their folder's copy storage.
extern bool g_bWritingCopy;
// Set while a tree is read only to compare it: linked folders are not opened.
extern bool g_bRecordsOnly;
// What saves could not take in from another process's commit (its change was kept, this one's dropped),
// one text each; the host takes them (galhost prints them, the Treasure window shows them).
std::vector<std::string>& save_conflicts();
// Called before an item is deleted with destroy set (the editor view drops it); may be null.
extern void (*g_itemAboutToBeDeleted)(CKItem* item);
}  // namespace gallery

namespace gallery {
// What the folder model asks of the gallery document (view hints, the current gallery, saving). The
// document installs itself; without one these are no-ops.
class GalleryDocumentLink {
 public:
  virtual ~GalleryDocumentLink() = default;
  virtual void update_views(long hint, std::intptr_t info) = 0;
  virtual bool is_current_gallery(CKGallery* gallery) = 0;
  virtual void clear_current_folder() = 0;
  virtual void save_gallery_and_notify(CKGallery* gallery, CKFolder* folder) = 0;
};
extern GalleryDocumentLink* g_documentLink;
}  // namespace gallery
