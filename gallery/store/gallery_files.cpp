// How folders and items reach their gallery files: opening and creating files, the tree stream, folder
// storages opened late and closed early, item payload streams loaded on demand, copies and links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "gallery/store/ck_folder.h"
#include "gallery/store/ck_gallery_doc.h"
#include "gallery/store/gallery_archive.h"
#include "gallery/store/gallery_file_options.h"
#include "gallery/store/gallery_locks.h"
#include "gallery/store/gallery_merge.h"
#include "platform/storage/compound_file.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/named_mutex.h"
#include "platform/core/regular_file.h"

using gallery::ArchiveException;
using gallery::GalleryArchive;
using platform::storage::CompoundFile;
using platform::storage::Status;
using platform::storage::Storage;
using platform::storage::Stream;

namespace {

constexpr const char* kTreeStream = "kTreasureTree";

// What a storage status says; `refused` statuses with the system's reason for the refused call.
std::string status_text(Status s, std::initializer_list<Status> refused = {Status::IoError}) {
  const bool system = std::find(refused.begin(), refused.end(), s) != refused.end();
  const int why = system ? platform::storage::last_write_error() : 0;
  return why != 0 ? std::strerror(why) : platform::storage::to_string(s);
}

void check(Status s, const char* what) {
  // A refused write says why (a full disk, a quota) rather than the storage layer's "input/output error".
  if (s != Status::Ok) throw ArchiveException(std::string(what) + ": " + status_text(s));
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

// A file another process holds open is waited for as its mutex would be; the reason is thrown when the
// wait ends without it, or when the file cannot be opened at all.
std::unique_ptr<gallery::ShareExclusiveHold> hold_waiting(const std::string& path) {
  gallery::LockHolder holder;
  int open_error = 0;
  auto hold = gallery::ShareExclusiveHold::wait_for(path, &holder, &open_error);
  if (hold) return hold;
  if (open_error != 0)
    throw ArchiveException("cannot open gallery file " + path + ": " + platform::core::open_error_text(open_error));
  throw ArchiveException(gallery::busy_text(path, holder));
}

// Reads from an open gallery file; what stops the read is named with the file: the reader's reason (a
// record that ends early, a class it does not know) or the memory that ran out.
template <typename Read>
void read_named(const std::string& path, Read read) {
  try {
    read();
  } catch (const std::exception& e) {
    throw ArchiveException("cannot read gallery file " + path + ": " + gallery::FailureText(e));
  }
}

// The record carries the reason too, for a host that shows it: a file that is busy says who holds it.
void record_open_failure(const std::exception& e) { gallery::RecordFileFailure(gallery::FailureText(e).c_str()); }

}  // namespace

namespace gallery {

void RecordFileFailure(const char* reason) { c32SetDLLErrInfo(reason, 4003, 2, 1500, 0, 0); }

std::string FailureText(const std::exception& e) {
  return dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? "out of memory" : e.what();
}

platform::storage::OpenOptions& gallery_file_options() {
  static platform::storage::OpenOptions options;
  return options;
}

}  // namespace gallery

// ---- file storage ----

void CKFolder::open_file_storage_at(const std::string& path) {
  release_file_storage();
  auto hold = hold_waiting(path);
  std::unique_ptr<CompoundFile> file;
  platform::storage::reset_last_write_error();
  const Status s = m_bLinkReadOnly ? CompoundFile::open_read_only(path, file)
                                   : CompoundFile::open(path, file, gallery::gallery_file_options());
  if (s == Status::NotCompoundFile) throw ArchiveException("not a gallery file: " + path);
  if (s != Status::Ok || !file)
    throw ArchiveException("cannot open gallery file " + path + ": " +
                           status_text(s, {Status::IoError, Status::AccessDenied}));
  m_pFileStorage = std::move(file);
  m_pFileHold = std::move(hold);
}

void CKFolder::release_file_storage() {
  m_pFileStorage.reset();
  m_pFileHold.reset();
}

int CKFolder::CreateFileA(const char* path) {
  release_file_storage();
  if (path == nullptr || *path == '\0') return 0;
  const std::string file_path = path;
  gallery::FileMutexHold lock(file_path);
  if (!lock.locked()) {
    gallery::RecordFileFailure(lock.refusal().c_str());
    return 0;
  }
  std::unique_ptr<CompoundFile> file;
  // The new file is written beside the path and renamed into place with its tree in the same commit: a
  // file already there stays whole until the new one is complete, and is never seen without a tree. A
  // link named as the path stays a link: the file it names (made, when the link names none yet) becomes
  // the gallery.
  const std::string target = platform::core::follow_user_links(file_path).string();
  m_strLinkPath = file_path;
  std::vector<std::uint8_t> tree = tree_records();
  try {
    // A file there is not replaced under another program that has it open.
    struct stat st {};
    std::unique_ptr<gallery::ShareExclusiveHold> hold;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) hold = hold_waiting(target);
    platform::storage::reset_last_write_error();
    const Status s = CompoundFile::create(target, file, gallery::gallery_file_options());
    if (s != Status::Ok)
      throw ArchiveException("cannot create gallery file " + file_path + ": " +
                             status_text(s, {Status::IoError, Status::AccessDenied, Status::NotFound}));
    write_stream(file->root(), kTreeStream, tree);
    check(file->commit(), "commit new gallery file");
  } catch (const std::exception& e) {
    m_strLinkPath.clear();
    record_open_failure(e);
    return 0;
  }
  m_committedTree = std::move(tree);
  return 1;
}

int CKFolder::OpenFile(const char* path, int load_now) {
  if (path != nullptr && m_pFileStorage) release_file_storage();
  if (path == nullptr || *path == '\0') return 0;
  const std::string file_path = path;
  if (const std::string why = gallery::unopenable_reason(file_path); !why.empty()) {
    gallery::RecordFileFailure(("cannot open gallery file " + file_path + ": " + why).c_str());
    return 0;
  }
  gallery::FileMutexHold lock(file_path);
  try {
    if (!lock.locked()) throw ArchiveException(lock.refusal());
    if (!m_pFileStorage) open_file_storage_at(file_path);
    m_strLinkPath = file_path;
    m_bLoadBBNow = load_now;
    if (load_now) m_pCurrentFileStorage = m_pFileStorage.get();
    read_named(file_path, [&] { LoadTreeFromStorage(); });
    if (!load_now) m_strLinkPath = file_path;
    m_bLinkUnloaded = false;
  } catch (const std::exception& e) {
    release_file_storage();
    m_pCurrentFileStorage = nullptr;
    record_open_failure(e);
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
    if (!lock.locked()) throw ArchiveException(lock.refusal());
    if (!m_pFileStorage) open_file_storage_at(file_path);
    m_strLinkPath = file_path;
    m_bLoadBBNow = 0;
    read_named(file_path, [&] { LoadFolderHeaderFromStorage(); });
  } catch (const std::exception& e) {
    release_file_storage();
    record_open_failure(e);
    throw;
  }
  release_file_storage();
  return 1;
}

CompoundFile* CKFolder::OpenFileStorage() {
  if (m_pFileStorage) return m_pFileStorage.get();
  if (m_strLinkPath.empty()) return nullptr;
  gallery::FileMutexHold lock(m_strLinkPath);
  try {
    if (!lock.locked()) throw ArchiveException(lock.refusal());
    open_file_storage_at(m_strLinkPath);
  } catch (const std::exception& e) {
    record_open_failure(e);
    return nullptr;
  }
  return m_pFileStorage.get();
}

int CKFolder::CloseFileStorage() {
  if (!m_pFileStorage) return 0;
  // Only a save commits, under the file's mutex; closing never writes.
  release_file_storage();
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
  // A folder whose storage was never made gets it from the save that first writes into it.
  if (s == Status::NotFound && m_bSaving && !root->read_only()) s = root->root().create_storage(name, storage);
  check(s, "open folder storage");
  m_pFolderStorage = std::move(storage);
  return m_pFolderStorage.get();
}

Storage* CKFolder::GetRootStorage() {
  CKGallery* root = GetRoot();
  return root ? root->GetStorage() : nullptr;
}

void CKFolder::GetFolderStorageCompound() {
  // The storage is made by the next save of the file, in the commit that writes the folder's record.
  if (m_dwStorageNumber == 0) m_dwStorageNumber = GetFileRoot()->GetNewFolderStorageNumber();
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

void CKFolder::SaveTreeToStorage() { SaveFile(); }

void CKFolder::LoadTreeFromStorage() {
  if (!m_pFileStorage) throw ArchiveException("no file storage");
  bool found = false;
  auto bytes = read_stream(m_pFileStorage->root(), kTreeStream, &found);
  if (!found) throw ArchiveException("gallery file has no tree");
  if (!bytes.empty()) {
    auto ar = GalleryArchive::loading(bytes, 0);
    FirstSerialize(ar);
  }
  SetAllParent();
  m_committedTree = std::move(bytes);
}

std::vector<std::uint8_t> CKFolder::tree_records() {
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  FirstSerialize(ar);
  return bytes;
}

namespace {

// Folders whose records and streams are in the same file as `root` (linked folders are files of their own).
template <typename Fn>
void for_each_in_file(CKFolder* f, Fn fn) {
  fn(f);
  for (CKFolder* sub : *f->GetFolderList())
    if (sub->GetLinkPath().empty()) for_each_in_file(sub, fn);
}

template <typename Fn>
void for_each_linked(CKFolder* f, Fn fn) {
  for (CKFolder* sub : *f->GetFolderList()) {
    if (!sub->GetLinkPath().empty()) fn(sub);
    else for_each_linked(sub, fn);
  }
}

bool number_after(const std::string& name, std::string_view prefix, DWORD& n) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  std::uint64_t v = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || v > 0xFFFFFFFFu) return false;
    v = v * 10 + static_cast<unsigned>(name[i] - '0');
  }
  n = static_cast<DWORD>(v);
  return v <= 0xFFFFFFFFu;
}

bool any_changed_item(CKFolder* root) {
  bool changed = false;
  for_each_in_file(root, [&](CKFolder* f) {
    for (CKItem* item : *f->GetItemArray()) changed = changed || item->IsModified();
  });
  return changed;
}

}  // namespace

void CKFolder::write_changed_items() {
  for_each_in_file(this, [&](CKFolder* f) {
    if (f->m_dwStorageNumber == 0) return;
    f->m_bSaving = true;
    Storage* storage = nullptr;
    try {
      storage = f->GetStorage(m_pFileStorage.get());
    } catch (...) {
      f->m_bSaving = false;
      throw;
    }
    f->m_bSaving = false;
    for (CKItem* item : *f->GetItemArray()) {
      if (!item->IsModified()) continue;
      // Write what is in memory: a body that was never loaded stays as its stream holds it.
      if (item->IsBodyLoaded()) item->SaveBBToStream(storage);
      if ((item->GetAttrib() & kItemHasFilm) && item->GetFilm() != nullptr) item->SaveFilmToStream(storage);
    }
  });
}

std::vector<DWORD> CKFolder::item_numbers() {
  std::vector<DWORD> numbers;
  numbers.reserve(GetItemArray()->size());
  for (CKItem* item : *GetItemArray()) numbers.push_back(item->GetNumber());
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

void CKFolder::remove_unused_elements(bool unchanged_since_sweep) {
  // What no record names any more goes in the commit that writes the records: a removed or moved item's
  // streams, a removed folder's storage. Until then the old tree still finds everything it names. Only
  // folders whose items changed since the last sweep are listed: listing every folder would make a
  // one-item save cost the whole gallery.
  std::set<DWORD> storages;
  for_each_in_file(this, [&](CKFolder* f) {
    if (f->m_dwStorageNumber == 0) return;
    storages.insert(f->m_dwStorageNumber);
    const std::vector<DWORD> numbers = f->item_numbers();
    if (unchanged_since_sweep && f->m_swept && numbers == f->m_sweptNumbers) return;
    Storage* storage = f->GetStorage(m_pFileStorage.get());
    for (const auto& e : storage->elements()) {
      DWORD n = 0;
      if (e.type == platform::storage::ElementType::Stream &&
          (number_after(e.name, "CKItem ", n) || number_after(e.name, "CKItemFilm ", n)) &&
          !std::binary_search(numbers.begin(), numbers.end(), n))
        check(storage->destroy_element(e.name), "remove item stream");
    }
  });
  if (unchanged_since_sweep &&
      std::equal(storages.begin(), storages.end(), m_sweptStorages.begin(), m_sweptStorages.end()))
    return;
  for (const auto& e : m_pFileStorage->root().elements()) {
    DWORD n = 0;
    if (e.type == platform::storage::ElementType::Storage && number_after(e.name, "CKFolder ", n) && !storages.count(n))
      check(m_pFileStorage->root().destroy_element(e.name), "remove folder storage");
  }
}

bool CKFolder::HasUnsavedChanges() { return tree_records() != m_committedTree || any_changed_item(this); }

bool CKFolder::open_for_saving(const std::string& path) {
  release_file_storage();
  const bool read_only_attribute = gallery::file_is_read_only_or_missing(path);
  if (read_only_attribute && ::access(path.c_str(), F_OK) != 0)
    throw ArchiveException("cannot open gallery file " + path + ": " + std::strerror(errno));
  if (!read_only_attribute && !CompoundFile::is_compound_file(path))
    throw ArchiveException("not a gallery file: " + path);
  std::unique_ptr<gallery::ShareExclusiveHold> hold;
  std::unique_ptr<CompoundFile> file;
  std::string refused;
  if (read_only_attribute) {
    refused = "the file is read-only";
  } else {
    hold = hold_waiting(path);
    platform::storage::OpenOptions options = gallery::gallery_file_options();
    options.for_writing = true;
    platform::storage::reset_last_write_error();
    const Status s = CompoundFile::open(path, file, options);
    if (s == Status::AccessDenied) {
      const int why = platform::storage::last_write_error();
      refused = why != 0 ? std::strerror(why) : platform::storage::to_string(s);
    } else if (s != Status::Ok || !file) {
      throw ArchiveException("cannot open gallery file " + path + ": " + platform::storage::to_string(s));
    }
  }
  if (!refused.empty()) {
    if (!HasUnsavedChanges()) return false;
    throw ArchiveException("cannot write gallery file " + path + ": " + refused);
  }
  m_pFileStorage = std::move(file);
  m_pFileHold = std::move(hold);
  return true;
}

int CKFolder::SaveFile() {
  if (m_strLinkPath.empty() || m_bDelete || m_bLinkUnloaded || m_bLinkReadOnly) return 0;
  const std::string path = m_strLinkPath;
  const bool was_open = m_pFileStorage != nullptr;
  // The mutex comes first, then the file: holding the file while waiting for the mutex would wait for
  // a process that holds the mutex and waits for the file.
  if (was_open) release_file_storage();
  int wrote = 0;
  {
    gallery::FileMutexHold lock(path);
    if (!lock.locked()) throw ArchiveException(lock.refusal());
    // A file this process may not write is left alone when there is nothing to write into it: a reader
    // of another user's gallery, or of one on a read-only disk, writes nothing and hears of nothing.
    if (open_for_saving(path)) {
      try {
        wrote = commit_changes(path);
      } catch (...) {
        for_each_in_file(this, [](CKFolder* f) { f->m_pFolderStorage.reset(); });
        // What was not committed is dropped from the file object; the changes stay in memory.
        if (m_pFileStorage) m_pFileStorage->revert();
        if (!was_open) release_file_storage();
        throw;
      }
      if (!was_open) release_file_storage();
    }
  }
  // A linked gallery that cannot be written keeps its file as it is; the host hears of it.
  for_each_linked(this, [](CKFolder* sub) {
    try {
      sub->SaveFile();
    } catch (const std::exception& e) {
      gallery::save_conflicts().push_back(std::string("linked gallery not saved: ") + e.what());
    }
  });
  return wrote;
}

int CKFolder::commit_changes(const std::string& path) {
  // Folders opened from the old state are closed: the merge may replace them.
  for_each_in_file(this, [](CKFolder* f) { f->m_pFolderStorage.reset(); });
  bool found = false;
  std::vector<std::uint8_t> theirs = read_stream(m_pFileStorage->root(), kTreeStream, &found);
  // Every gallery file has its tree from its first commit: a file without one is another program's.
  if (!found) throw ArchiveException("not a gallery file: " + path);
  const bool unchanged_since_sweep = !m_sweptTree.empty() && theirs == m_sweptTree;
  if (theirs != m_committedTree) gallery::take_in_other_commit(this, m_committedTree, theirs);
  std::vector<std::uint8_t> mine = tree_records();
  int wrote = 0;
  if (mine != theirs || any_changed_item(this)) {
    write_changed_items();
    write_stream(m_pFileStorage->root(), kTreeStream, mine);
    remove_unused_elements(unchanged_since_sweep);
    for_each_in_file(this, [](CKFolder* f) { f->m_pFolderStorage.reset(); });
    m_sweptTree.clear();
    check(m_pFileStorage->commit(), "commit gallery file");
    m_sweptTree = mine;
    m_sweptStorages.clear();
    for_each_in_file(this, [&](CKFolder* f) {
      f->m_sweptNumbers = f->item_numbers();
      f->m_swept = true;
      if (f->m_dwStorageNumber != 0) m_sweptStorages.push_back(f->m_dwStorageNumber);
    });
    std::sort(m_sweptStorages.begin(), m_sweptStorages.end());
    wrote = 1;
    for_each_in_file(this, [](CKFolder* f) {
      for (CKItem* item : *f->GetItemArray())
        if (item->IsModified()) {
          item->FreePayloads();
          item->SetModified(0);
        }
    });
  }
  m_committedTree = std::move(mine);
  return wrote;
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
  const std::string target = platform::core::follow_user_links(file_path).string();
  if (!lock.locked() || CompoundFile::create(target, g_copyRoot, gallery::gallery_file_options()) != Status::Ok) {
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
  // Stored whole: a relative link in the tree is read against the gallery's own folder.
  f->m_strLinkPath = std::filesystem::absolute(path).lexically_normal().string();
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

int CKFolder::FlushToStorage(int) {
  // Items are written with the tree that names them, never ahead of it.
  try {
    GetFileRoot()->SaveFile();
  } catch (const std::exception&) {
    return 0;
  }
  return 1;
}

// ---- item streams ----

namespace {

// An item's stream read into what `serialize` fills; a stream the folder lacks is a damaged file (`missing`).
template <typename Serialize>
void load_item_stream(Storage* storage, const char* name, const char* missing, Serialize serialize) {
  if (storage == nullptr) throw ArchiveException("no folder storage");
  bool found = false;
  auto bytes = read_stream(*storage, name, &found);
  if (!found) throw ArchiveException(missing);
  if (bytes.empty()) return;
  auto ar = GalleryArchive::loading(bytes, 0);
  serialize(ar);
}

// What `serialize` stores as an item's stream; an item with nothing to store (`empty`) writes it empty.
template <typename Serialize>
void save_item_stream(Storage* storage, const char* name, bool empty, Serialize serialize) {
  if (storage == nullptr) throw ArchiveException("no folder storage");
  std::vector<std::uint8_t> bytes;
  if (!empty) {
    auto ar = GalleryArchive::storing(bytes, 0);
    serialize(ar);
  }
  write_stream(*storage, name, bytes);
}

}  // namespace

void CKItem::LoadBBFromeStream(Storage* storage) {
  char name[32];
  GetItemStreamName(name);
  load_item_stream(storage, name, "item stream missing", [this](auto& ar) { SerializeBB(ar); });
}

void CKItem::LoadFilmFromeStream(Storage* storage) {
  char name[32];
  GetItemFilmStreamName(name);
  load_item_stream(storage, name, "film stream missing", [this](auto& ar) { SerializeFilm(ar); });
}

void CKItem::SaveBBToStream(Storage* storage) {
  char name[32];
  GetItemStreamName(name);
  save_item_stream(storage, name, false, [this](auto& ar) { SerializeBB(ar); });
}

void CKItem::SaveFilmToStream(Storage* storage) {
  char name[32];
  GetItemFilmStreamName(name);
  save_item_stream(storage, name, m_film.empty(), [this](auto& ar) { SerializeFilm(ar); });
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
  } catch (const std::exception& e) {
    // The library goes on without the payload; the host can still read why.
    gallery::RecordFileFailure(gallery::FailureText(e).c_str());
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
  // The streams go with the next save of the folder's file, in the commit of the tree without the item.
  return 1;
}
