// How folders and items reach their gallery files: opening and creating files, the tree stream, folder
// storages opened late and closed early, item payload streams loaded on demand, copies and links.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gallery/store/ck_folder.h"
#include "gallery/store/gallery_archive.h"
#include "gallery/store/gallery_file_options.h"
#include "gallery/store/gallery_locks.h"
#include "platform/storage/compound_file.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/named_mutex.h"

using gallery::ArchiveException;
using gallery::GalleryArchive;
using platform::storage::CompoundFile;
using platform::storage::Status;
using platform::storage::Storage;
using platform::storage::Stream;

namespace {

constexpr const char* kTreeStream = "kTreasureTree";

void check(Status s, const char* what) {
  if (s != Status::Ok) throw ArchiveException(std::string(what) + ": " + platform::storage::to_string(s));
}

std::vector<std::uint8_t> read_stream(Storage& storage, const char* name, bool* found) {
  std::unique_ptr<Stream> stream;
  Status s = storage.open_stream(name, stream);
  *found = s == Status::Ok;
  if (s == Status::NotFound) return {};
  check(s, "open stream");
  std::vector<std::uint8_t> bytes;
  check(stream->read_all(bytes), "read stream");
  return bytes;
}

void write_stream(Storage& storage, const char* name, const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<Stream> stream;
  check(storage.create_stream(name, stream), "create stream");
  check(stream->write(bytes), "write stream");
}

void record_open_failure() { c32SetDLLErrInfo(nullptr, 4003, 2, 1500, 0, 0); }

}  // namespace

namespace gallery {

int g_fileMutexWaitMs = kFileMutexWaitMs;

platform::storage::OpenOptions& gallery_file_options() {
  static platform::storage::OpenOptions options;
  return options;
}

bool file_is_read_only_or_missing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::unique_ptr<ShareExclusiveHold> ShareExclusiveHold::acquire(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<ShareExclusiveHold>(new ShareExclusiveHold(fd));
}

ShareExclusiveHold::~ShareExclusiveHold() { ::close(fd_); }

FileMutexHold::FileMutexHold(const std::string& path) : mutex_(GetGalleryFileMutex(path)) {
  if (mutex_ != nullptr) locked_ = mutex_->lock(g_fileMutexWaitMs);
}

FileMutexHold::~FileMutexHold() {
  if (mutex_ != nullptr && locked_) mutex_->unlock();
}

}  // namespace gallery

// ---- file storage ----

bool CKFolder::open_file_storage_at(const std::string& path) {
  release_file_storage();
  if (!CompoundFile::is_compound_file(path)) return false;
  auto hold = gallery::ShareExclusiveHold::acquire(path);
  if (!hold) return false;
  std::unique_ptr<CompoundFile> file;
  if (CompoundFile::open(path, file, gallery::gallery_file_options()) != Status::Ok || !file) return false;
  m_pFileStorage = std::move(file);
  m_pFileHold = std::move(hold);
  return true;
}

void CKFolder::release_file_storage() {
  m_pFileStorage.reset();
  m_pFileHold.reset();
}

int CKFolder::CreateFileA(const char* path) {
  release_file_storage();
  if (path == nullptr || *path == '\0') return 0;
  std::unique_ptr<CompoundFile> file;
  // The new file is written beside the path and renamed into place: a file already there stays whole
  // until the new one is complete.
  if (CompoundFile::create(path, file, gallery::gallery_file_options()) != Status::Ok ||
      file->commit() != Status::Ok)
    return 0;
  m_strLinkPath = path;
  return 1;
}

int CKFolder::OpenFile(const char* path, int load_now) {
  if (path != nullptr && m_pFileStorage) release_file_storage();
  if (path == nullptr || *path == '\0') return 0;
  if (gallery::file_is_read_only_or_missing(path)) return 0;
  const std::string file_path = path;
  gallery::FileMutexHold lock(file_path);
  try {
    if (!lock.locked()) throw ArchiveException("gallery file is busy");
    if (!m_pFileStorage && !open_file_storage_at(file_path)) throw ArchiveException("cannot open gallery file");
    m_strLinkPath = file_path;
    m_bLoadBBNow = load_now;
    if (load_now) m_pCurrentFileStorage = m_pFileStorage.get();
    LoadTreeFromStorage();
    if (!load_now) m_strLinkPath = file_path;
    m_bLinkUnloaded = false;
  } catch (const std::exception&) {
    release_file_storage();
    m_pCurrentFileStorage = nullptr;
    record_open_failure();
    m_bLoadBBNow = 0;
    // What was read is not the file: without its path the folder can never write it over the file.
    m_strLinkPath.clear();
    return 0;
  }
  m_bLoadBBNow = 0;
  release_file_storage();
  m_pCurrentFileStorage = nullptr;
  return 1;
}

int CKFolder::ReadHeader(const char* path) {
  const std::string file_path = path ? path : "";
  gallery::FileMutexHold lock(file_path);
  try {
    if (!lock.locked()) throw ArchiveException("gallery file is busy");
    if (!m_pFileStorage && !open_file_storage_at(file_path)) throw ArchiveException("cannot open gallery file");
    m_strLinkPath = file_path;
    m_bLoadBBNow = 0;
    LoadFolderHeaderFromStorage();
  } catch (const std::exception&) {
    release_file_storage();
    record_open_failure();
    throw;
  }
  release_file_storage();
  return 1;
}

CompoundFile* CKFolder::OpenFileStorage() {
  if (m_pFileStorage) return m_pFileStorage.get();
  if (m_strLinkPath.empty()) return nullptr;
  gallery::FileMutexHold lock(m_strLinkPath);
  if (!lock.locked() || !open_file_storage_at(m_strLinkPath)) return nullptr;
  return m_pFileStorage.get();
}

int CKFolder::CloseFileStorage() {
  if (!m_pFileStorage) return 0;
  Status s = m_pFileStorage->read_only() ? Status::Ok : m_pFileStorage->commit();
  release_file_storage();
  if (s != Status::Ok) throw ArchiveException("gallery file could not be committed");
  return 1;
}

int CKFolder::CloseStorage(int all) {
  if (!all) {
    m_pFolderStorage.reset();
    return 1;
  }
  CKFolder* root = GetFileRoot();
  root->CloseAllStorage();
  root->CloseFileStorage();
  return 1;
}

int CKFolder::CloseAllStorage() {
  m_pFolderStorage.reset();
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList) sub->CloseAllStorage();
  CloseFileStorage();
  return 1;
}

Storage* CKFolder::GetStorage() {
  if (m_pFolderStorage) return m_pFolderStorage.get();
  try {
    CompoundFile* file = GetFileRoot()->OpenFileStorage();
    return file ? GetStorage(file) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

Storage* CKFolder::GetStorage(CompoundFile* root) {
  if (m_pFolderStorage) return m_pFolderStorage.get();
  if (root == nullptr || m_dwStorageNumber == 0) return nullptr;
  char name[32];
  GetFolderStorageName(name);
  std::unique_ptr<Storage> storage;
  Status s = root->root().open_storage(name, storage);
  // A folder whose storage was never made gets it when something is first written into it.
  if (s == Status::NotFound && !root->read_only()) s = root->root().create_storage(name, storage);
  check(s, "open folder storage");
  m_pFolderStorage = std::move(storage);
  return m_pFolderStorage.get();
}

Storage* CKFolder::GetRootStorage() {
  CKGallery* root = GetRoot();
  return root ? root->GetStorage() : nullptr;
}

void CKFolder::GetFolderStorageCompound() {
  CKFolder* file_root = GetFileRoot();
  CompoundFile* file = file_root->OpenFileStorage();
  if (file == nullptr) return;
  if (m_dwStorageNumber == 0) {
    CloseStorage(1);  // nothing to create; the file is not left open
    return;
  }
  char name[32];
  GetFolderStorageName(name);
  std::unique_ptr<Storage> storage;
  check(file->root().create_storage(name, storage), "create folder storage");
  m_pFolderStorage = std::move(storage);
  CloseStorage(1);
}

void CKFolder::OpenFolderStorageCompound(CompoundFile* root) {
  if (root == nullptr) root = GetFileRoot()->OpenFileStorage();
  if (root == nullptr || m_dwStorageNumber == 0) return;
  char name[32];
  GetFolderStorageName(name);
  std::unique_ptr<Storage> storage;
  if (root->root().open_storage(name, storage) == Status::Ok) m_pFolderStorage = std::move(storage);
}

// ---- tree ----

void CKFolder::SaveTreeToStorage() {
  if (!m_pFileStorage) return;
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  FirstSerialize(ar);
  write_stream(m_pFileStorage->root(), kTreeStream, bytes);
  check(m_pFileStorage->commit(), "commit gallery file");
}

void CKFolder::LoadTreeFromStorage() {
  if (!m_pFileStorage) throw ArchiveException("no file storage");
  bool found = false;
  auto bytes = read_stream(m_pFileStorage->root(), kTreeStream, &found);
  if (!found && !m_pFileStorage->read_only()) {
    std::unique_ptr<Stream> created;
    check(m_pFileStorage->root().create_stream(kTreeStream, created), "create tree stream");
  } else if (!found) {
    throw ArchiveException("gallery file has no tree");
  }
  if (!bytes.empty()) {
    auto ar = GalleryArchive::loading(bytes, 0);
    FirstSerialize(ar);
  }
  SetAllParent();
}

void CKFolder::LoadFolderHeaderFromStorage() {
  if (!m_pFileStorage) throw ArchiveException("no file storage");
  bool found = false;
  auto bytes = read_stream(m_pFileStorage->root(), kTreeStream, &found);
  if (bytes.empty()) return;
  auto ar = GalleryArchive::loading(bytes, 0);
  SerializeGetHeader(ar);
}

// ---- copies and links ----

namespace {
std::unique_ptr<CompoundFile> g_copyRoot;
}

void CKFolder::GetFolderSecondStorageCompound(CompoundFile* copy_root) {
  if (copy_root == nullptr || m_dwStorageNumber == 0) return;
  char name[32];
  GetFolderStorageName(name);
  std::unique_ptr<Storage> storage;
  check(copy_root->root().create_storage(name, storage), "create copy storage");
  m_pCopyStorage = std::move(storage);
}

void CKFolder::GetFolderSecondStorageCompoundRecursive() {
  GetFolderSecondStorageCompound(g_copyRoot.get());
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList) sub->GetFolderSecondStorageCompoundRecursive();
}

void CKFolder::ReleaseFolderSecondStorageCompoundRecursive() {
  m_pCopyStorage.reset();
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList) sub->ReleaseFolderSecondStorageCompoundRecursive();
}

void CKFolder::SaveTreeToSecondStorage() {
  std::vector<std::uint8_t> bytes;
  gallery::g_bWritingCopy = true;
  try {
    auto ar = GalleryArchive::storing(bytes, 0);
    FirstSerialize(ar);
    write_stream(g_copyRoot->root(), kTreeStream, bytes);
    check(g_copyRoot->commit(), "commit copy file");
  } catch (...) {
    gallery::g_bWritingCopy = false;
    throw;
  }
  gallery::g_bWritingCopy = false;
}

int CKFolder::CreateFile2(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  const std::string file_path = path;
  gallery::FileMutexHold lock(file_path);
  if (!lock.locked() ||
      CompoundFile::create(file_path, g_copyRoot, gallery::gallery_file_options()) != Status::Ok) {
    g_copyRoot.reset();
    return 0;
  }
  bool ok = true;
  try {
    // The root of the copy has storage number 0 unless it is an inner folder with one of its own.
    GetFolderSecondStorageCompoundRecursive();
    SaveTreeToSecondStorage();
  } catch (const std::exception&) {
    ok = false;
  }
  ReleaseFolderSecondStorageCompoundRecursive();
  g_copyRoot.reset();  // an uncommitted new file never appears at the path
  return ok ? 1 : 0;
}

int CKFolder::LinkFile(const char* path) {
  auto* f = new CKFolder();
  if (f->OpenFile(path, 0) != 1) {
    delete f;
    return 0;
  }
  f->m_strLinkPath = path;
  AddFolder(f, 0);
  f->CloseFileStorage();
  return 1;
}

int CKFolder::CreateNullLinkFile(const char* path, std::string&, DWORD, DWORD, DWORD) {
  auto* f = new CKFolder();
  if (f->CreateFileA(path) != 1) {
    delete f;
    return 0;
  }
  AddFolder(f, 0);
  return 1;
}

int CKFolder::Reload(const std::string& path) {
  if (gallery::g_itemAboutToBeDeleted) gallery::g_itemAboutToBeDeleted(nullptr);
  if (m_pFolderList) {
    for (CKFolder* sub : *m_pFolderList) {
      sub->SetDeleteFlag();
      delete sub;
    }
    m_pFolderList.reset();
  }
  if (m_pItemArray) {
    for (CKItem* item : *m_pItemArray) delete item;
    m_pItemArray.reset();
  }
  OpenFile(path.c_str(), 0);
  return 1;
}

// ---- flushing ----

int CKFolder::FlushToStorage(int all) {
  if (!m_pItemArray) return 1;
  int written = 0;
  for (CKItem* item : *m_pItemArray) {
    if (!all && written == 10) break;
    if (item->IsModified()) {
      Storage* storage = GetStorage();
      if (storage == nullptr) return 0;
      try {
        // Write what is in memory: a body that was never loaded stays as its stream holds it.
        if (item->IsBodyLoaded()) item->SaveBBToStream(storage);
        if ((item->GetAttrib() & kItemHasFilm) && item->GetFilm() != nullptr) item->SaveFilmToStream(storage);
      } catch (const std::exception&) {
        return 0;
      }
      ++written;
    } else if (!all) {
      continue;
    }
    item->FreePayloads();
    item->SetModified(0);
  }
  if (m_pFolderStorage) CloseStorage(1);
  return 1;
}

// ---- item streams ----

void CKItem::LoadBBFromeStream(Storage* storage) {
  if (storage == nullptr) throw ArchiveException("no folder storage");
  char name[32];
  GetItemStreamName(name);
  bool found = false;
  auto bytes = read_stream(*storage, name, &found);
  if (!found) throw ArchiveException("item stream missing");
  if (bytes.empty()) return;
  auto ar = GalleryArchive::loading(bytes, 0);
  SerializeBB(ar);
}

void CKItem::LoadFilmFromeStream(Storage* storage) {
  if (storage == nullptr) throw ArchiveException("no folder storage");
  char name[32];
  GetItemFilmStreamName(name);
  bool found = false;
  auto bytes = read_stream(*storage, name, &found);
  if (!found) throw ArchiveException("film stream missing");
  if (bytes.empty()) return;
  auto ar = GalleryArchive::loading(bytes, 0);
  SerializeFilm(ar);
}

void CKItem::SaveBBToStream(Storage* storage) {
  if (storage == nullptr) throw ArchiveException("no folder storage");
  char name[32];
  GetItemStreamName(name);
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  SerializeBB(ar);
  write_stream(*storage, name, bytes);
}

void CKItem::SaveFilmToStream(Storage* storage) {
  if (storage == nullptr) throw ArchiveException("no folder storage");
  char name[32];
  GetItemFilmStreamName(name);
  std::vector<std::uint8_t> bytes;
  if (!m_film.empty()) {
    auto ar = GalleryArchive::storing(bytes, 0);
    SerializeFilm(ar);
  }
  write_stream(*storage, name, bytes);
}

namespace {

template <typename Op>
int through_parent_storage(CKItem* item, bool second, Op op) {
  CKFolder* parent = item->GetParentFolder();
  if (parent == nullptr) return 0;
  Storage* storage = second ? parent->GetSecondStorage() : parent->GetStorage();
  if (storage == nullptr) return 0;
  try {
    op(storage);
  } catch (const std::exception&) {
    return 0;
  }
  return 1;
}

}  // namespace

int CKItem::LoadBBFromStorage() {
  return through_parent_storage(this, false, [&](Storage* s) { LoadBBFromeStream(s); });
}
int CKItem::LoadFilmFromStorage() {
  return through_parent_storage(this, false, [&](Storage* s) { LoadFilmFromeStream(s); });
}
int CKItem::SaveBBToStorage() {
  return through_parent_storage(this, false, [&](Storage* s) { SaveBBToStream(s); });
}
int CKItem::SaveFilmToStorage() {
  return through_parent_storage(this, false, [&](Storage* s) { SaveFilmToStream(s); });
}
int CKItem::SaveBBToSecondStorage() {
  return through_parent_storage(this, true, [&](Storage* s) { SaveBBToStream(s); });
}
int CKItem::SaveFilmToSecondStorage() {
  return through_parent_storage(this, true, [&](Storage* s) { SaveFilmToStream(s); });
}

int CKItem::TryLoadBB() {
  if (m_bBodyLoaded) return 1;
  return LoadBBFromStorage();
}

int CKItem::TryLoadFilm() {
  if (!m_film.empty()) return 1;
  return LoadFilmFromStorage();
}

int CKItem::DeleteIStream() {
  CKFolder* parent = m_pParent;
  if (parent == nullptr) return m_bModified ? 1 : 0;
  Storage* storage = parent->GetStorage();
  bool all = storage != nullptr;
  if (storage != nullptr) {
    char name[32];
    GetItemStreamName(name);
    if (storage->destroy_element(name) != Status::Ok) all = false;
    if (m_dwAttrib & kItemHasFilm) {
      GetItemFilmStreamName(name);
      if (storage->destroy_element(name) != Status::Ok) all = false;
    }
  }
  try {
    parent->CloseStorage(1);
  } catch (const std::exception&) {
    all = false;
  }
  return m_bModified || all ? 1 : 0;
}
