/*
 * Maintains the tree of folders and items behind a gallery: linking, searching, numbering,
 * copying, sorting, walking and freeing. A folder owns the raw pointers in its two lists, so
 * whoever takes an entry out without destroying it becomes its owner. A folder with a link path is
 * the root of its own file, and storage numbers are handed out per file root. Items are loaded
 * piecemeal, which is why searches by host id and host walks call TryLoadBB before they use an
 * item. CKGallery sits at the top, remembers the current folder and drops linked folders before
 * the base destructor frees the rest.
 */
#include "gallery/store/ck_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "gallery/store/gallery_locks.h"
#include "gallery/store/host_callbacks.h"
#include "gallery/store/view_hints.h"
#include "platform/core/windows_1252.h"
#include "platform/storage/compound_file.h"

namespace gallery {
bool g_bFolderAdded = false;
bool g_bWritingCopy = false;
bool g_bRecordsOnly = false;
// The list is built on the first call, so code that runs during static initialisation also gets a
// constructed one.
std::vector<std::string>& save_conflicts() {
  static std::vector<std::string> list;
  return list;
}
// Called by destroy_item while the item still exists. Items freed by destroy_contents are deleted
// directly and do not pass through it.
void (*g_itemAboutToBeDeleted)(CKItem*) = nullptr;
GalleryDocumentLink* g_documentLink = nullptr;
}  // namespace gallery

int CKFolder::m_bLoadBBNow = 0;
CKFolder* CKFolder::m_pCurrentFolder = nullptr;
platform::storage::CompoundFile* CKFolder::m_pCurrentFileStorage = nullptr;

namespace {

// Keys are tried in order and the first difference decides, reduced to -1 or 1. With keys {1, 0},
// two items of equal description are ordered by name. Without a host procedure all items count as
// equal, even for the built-in keys 0 to 2.
int CompareItemsByKeys(const int* keys, int key_count, CKItem* a, CKItem* b) {
  TwGlobalProc proc = gallery::global_proc();
  if (proc == nullptr) return 0;
  for (int k = 0; k < key_count; ++k) {
    int r = 0;
    switch (keys[k]) {
      case 0: r = platform::core::cp1252_compare_no_case(a->GetItemName(), b->GetItemName()); break;
      case 1: r = platform::core::cp1252_compare_no_case(a->GetDescription(), b->GetDescription()); break;
      case 2: r = platform::core::cp1252_compare_no_case(a->GetAnnotation(), b->GetAnnotation()); break;
      default: r = proc(kTwSortCompare, static_cast<std::uintptr_t>(keys[k]), reinterpret_cast<std::intptr_t>(a), b);
    }
    if (r != 0) return r > 0 ? 1 : -1;
  }
  return 0;
}

// The types are bits, so one bit shared with the mask is enough.
bool keeps_host_id(DWORD type) { return (type & kKeepHostIdTypes) != 0; }

}  // namespace

// Empty parts are dropped, so leading, trailing and doubled backslashes do no harm. For "\A\B" the
// first separator at 0 yields nothing, then start 1 and end 2 give "A", start 3 and end 4 give
// "B", and start 5 exceeds the size 4 and ends the loop.
FolderPathParts SplitFolderPath(const std::string& path) {
  FolderPathParts parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The folder without a parent ends the climb and its name is left out: B in A below the root gives
// "\A\B", the root itself an empty string. SplitFolderPath reverses this as long as no name holds
// a backslash.
std::string GenerateFolderPath2(CKFolder* f) {
  std::string path;
  for (; f != nullptr && f->GetParent() != nullptr; f = f->GetParent()) path = "\\" + f->GetFolderName() + path;
  return path;
}

// ---- construction ----

CKFolder::CKFolder() = default;

CKFolder::CKFolder(const std::string& name, DWORD trusty, DWORD adopt, DWORD extra)
    : m_dwExtra(extra), m_strName(name), m_dwAdopt(adopt), m_dwTrusty(trusty) {}

// The copy starts without sub-folders, items, link path or storage number. It takes over the
// parent pointer but is not in that parent's list until AddFolder or Insert puts it into one.
CKFolder::CKFolder(const CKFolder& o)
    : m_dwExtra(o.m_dwExtra),
      m_pParent(o.m_pParent),
      m_strName(o.m_strName),
      m_dwAdopt(o.m_dwAdopt),
      m_dwTrusty(o.m_dwTrusty) {}

CKFolder::~CKFolder() { destroy_contents(true); }

// The order matters: a linked tree is saved while its sub-folders and items still exist, then the
// children go, then this folder's storages, and the file storage last.
void CKFolder::destroy_contents(bool save_linked_tree) {
  if (save_linked_tree && !m_strLinkPath.empty() && !m_bDelete && !m_bLinkUnloaded) {
    try {
      SaveFile();
    } catch (const std::exception&) {
      // A destructor cannot report; the file keeps its last saved tree.
    }
  }
  if (m_pFolderList) {
    // A folder's destructor does not take it out of its parent's list, so deleting during the
    // iteration leaves the iterators valid.
    for (CKFolder* sub : *m_pFolderList) {
      // A folder going away without saving takes its linked sub-folders along unsaved.
      if (m_bDelete) sub->SetDeleteFlag();
      delete sub;
    }
    m_pFolderList.reset();
  }
  if (m_pItemArray) {
    for (CKItem* item : *m_pItemArray) delete item;
    m_pItemArray.reset();
  }
  m_pFolderStorage.reset();
  m_pCopyStorage.reset();
  release_file_storage();
}

// The folder itself stays usable: name, parent and rights are kept, and the lists are made again
// on demand.
void CKFolder::Clear() { destroy_contents(true); }

// ---- tree ----

CKFolderList* CKFolder::GetFolderList() {
  // The list appears on the first request. Methods that only read test m_pFolderList directly, so
  // that looking does not create one.
  if (!m_pFolderList) m_pFolderList = std::make_unique<CKFolderList>();
  return m_pFolderList.get();
}

CKItemArray* CKFolder::GetItemArray() {
  if (!m_pItemArray) m_pItemArray = std::make_unique<CKItemArray>();
  return m_pItemArray.get();
}

// Takes ownership of sub but does not remove it from a former parent. When moving a folder, call
// DetachParent first, or two lists would own it and both would delete it.
int CKFolder::AddFolder(CKFolder* sub, int with_storage) {
  if (sub == nullptr) return 0;
  GetFolderList()->push_back(sub);
  sub->m_pParent = this;
  // The storage itself is made by the save that writes the folder into the tree.
  if (with_storage) sub->m_dwStorageNumber = GetFileRoot()->GetNewFolderStorageNumber();
  gallery::g_bFolderAdded = true;
  return 1;
}

// ref must be a direct sub-folder; sub goes before it, or behind it with after set. On 0 sub stays
// the caller's. Unlike AddFolder this assigns no storage number and leaves g_bFolderAdded alone.
int CKFolder::Insert(CKFolder* ref, CKFolder* sub, int after) {
  if (!m_pFolderList || sub == nullptr) return 0;
  auto it = std::find(m_pFolderList->begin(), m_pFolderList->end(), ref);
  if (it == m_pFolderList->end()) return 0;
  m_pFolderList->insert(after ? it + 1 : it, sub);
  sub->m_pParent = this;
  return 1;
}

// Only the list entry goes. m_pParent keeps its value, so GetTop and the path functions still
// climb through the old parent until AddFolder or Insert sets a new one.
int CKFolder::DetachParent() {
  if (m_pParent == nullptr || !m_pParent->m_pFolderList) return 0;
  auto& list = *m_pParent->m_pFolderList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return 0;
  list.erase(it);
  return 1;
}

// Empties this folder but keeps it. Each sub-folder is emptied before its deletion, so that items
// at every depth go through destroy_item and its callback.
int CKFolder::RemoveSubFolder() {
  RemoveAllItems(1);
  if (m_pFolderList) {
    while (!m_pFolderList->empty()) {
      CKFolder* sub = m_pFolderList->front();
      sub->RemoveSubFolder();
      m_pFolderList->erase(m_pFolderList->begin());
      delete sub;
    }
  }
  return 1;
}

CKFolder* CKFolder::GetFolderByName(const std::string& name) {
  if (!m_pFolderList) return nullptr;
  for (CKFolder* sub : *m_pFolderList)
    if (sub->m_strName == name) return sub;
  return nullptr;
}

// The search begins at parts[index]: with {A, B} and index 1 it looks for B directly in this
// folder. Nothing left to search gives null, not this folder.
CKFolder* CKFolder::GetSubFolder(const FolderPathParts& parts, std::size_t index) {
  CKFolder* f = this;
  for (; index < parts.size(); ++index) {
    f = f->GetFolderByName(parts[index]);
    if (f == nullptr) return nullptr;
  }
  return f == this ? nullptr : f;
}

CKFolder* CKFolder::GetTop() {
  CKFolder* f = this;
  while (f->m_pParent != nullptr) f = f->m_pParent;
  return f;
}

// Null when the top is a plain folder, as in a tree not yet added to a gallery.
CKGallery* CKFolder::GetRoot() {
  CKFolder* top = GetTop();
  return top->IsGallery() ? static_cast<CKGallery*>(top) : nullptr;
}

// The nearest linked folder wins, this one included. With A linked below the root, B inside A
// belongs to A's file, while an unlinked C beside A belongs to the root's.
CKFolder* CKFolder::GetFileRoot() {
  for (CKFolder* f = this; f != nullptr; f = f->m_pParent)
    if (!f->m_strLinkPath.empty()) return f;
  return GetTop();
}

// Derives the back pointers of everything below from the lists; this folder's own parent is left
// as it is.
void CKFolder::SetAllParent() {
  if (m_pItemArray)
    for (CKItem* item : *m_pItemArray) item->SetParentFolder(this);
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList) {
      sub->m_pParent = this;
      sub->SetAllParent();
    }
}

CKFolder* CKFolder::GetFirstSubFolder() {
  return m_pFolderList && !m_pFolderList->empty() ? m_pFolderList->front() : nullptr;
}

CKFolder* CKFolder::GetNextSib() {
  if (m_pParent == nullptr || !m_pParent->m_pFolderList) return nullptr;
  auto& list = *m_pParent->m_pFolderList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
}

// Steps through the tree in preorder. Climbing passes up = 1 so that a finished folder's children
// are not entered again. For a root holding A{B} and C the steps are A, B, C and then the root:
// the end shows as the top folder, not as null.
CKFolder* CKFolder::NextFolder(int up) {
  if (!up)
    if (CKFolder* first = GetFirstSubFolder()) return first;
  if (CKFolder* next = GetNextSib()) return next;
  if (m_pParent == nullptr) return this;
  return m_pParent->NextFolder(1);
}

// The top folder may have any name. Siblings are compared exactly, so "a" and "A" can stand side
// by side, and a folder may keep its own name.
int CKFolder::IsFolderNameValid(const std::string& name) {
  if (m_pParent == nullptr) return 1;
  // A backslash would split the name in every folder path.
  if (name.empty() || name.find('\\') != std::string::npos) return 0;
  for (CKFolder* sib : *m_pParent->GetFolderList())
    if (sib != this && sib->m_strName == name) return 0;
  return 1;
}

// ---- path walks ----

namespace {

// Follows the parts by name, creates what is absent and returns what last returns for the final
// folder. If A exists, the path A, B, C creates B and then C inside it. Folders made on the way
// stay even when last returns 0.
template <typename Create, typename Last>
int walk_or_create(CKFolder* folder, const FolderPathParts& parts, std::size_t index, Create create, Last last) {
  if (index >= parts.size()) return last(folder);
  CKFolder* sub = folder->GetFolderByName(parts[index]);
  if (sub == nullptr) {
    sub = create(parts[index]);
    if (sub == nullptr || !folder->AddFolder(sub, 1)) {
      delete sub;
      return 0;
    }
  }
  return walk_or_create(sub, parts, index + 1, create, last);
}

}  // namespace

int CKFolder::OpenOrCreateSubFolder(const FolderPathParts& parts, std::size_t index, CKItem* item) {
  return OpenOrCreateSubFolder(parts, index, DWORD{0}, DWORD{0}, item);
}

// The rights apply to newly created folders only; existing ones keep theirs. The constructor takes
// trusty before adopt, the reverse of the order here. A null item just opens the path, and on 0
// the item is still the caller's.
int CKFolder::OpenOrCreateSubFolder(const FolderPathParts& parts, std::size_t index, DWORD adopt, DWORD trusty,
                                    CKItem* item) {
  return walk_or_create(
      this, parts, index, [&](const std::string& n) { return new CKFolder(n, trusty, adopt, 0); },
      [&](CKFolder* f) { return item ? f->AddItem(item, 1) : 1; });
}

int CKFolder::OpenOrCreateSubFolder(const FolderPathParts& parts, std::size_t index, DWORD adopt, DWORD trusty,
                                    DWORD extra) {
  return walk_or_create(
      this, parts, index, [&](const std::string& n) { return new CKFolder(n, trusty, adopt, extra); },
      [](CKFolder*) { return 1; });
}

// A literal 0 as third argument selects this overload and not the one with an item, because int is
// the exact match. The result is 0 when the folder holds no item with that id.
int CKFolder::OpenOrCreateSubFolder(const FolderPathParts& parts, std::size_t index, int host_id) {
  return walk_or_create(
      this, parts, index, [](const std::string& n) { return new CKFolder(n, 0, 0, 0); },
      [&](CKFolder* f) { return f->RemoveItem(host_id, 1); });
}

// Sub-folders of the target stay. A folder that never had an item array gives 0, one whose array
// is merely empty gives 1.
int CKFolder::RemoveSubFolderContents(const FolderPathParts& parts, std::size_t index) {
  return walk_or_create(
      this, parts, index, [](const std::string& n) { return new CKFolder(n, 0, 0, 0); },
      [](CKFolder* f) { return f->RemoveAllItems(1); });
}

// ---- items ----

int CKFolder::AddItem(CKItem* item, int attach) {
  if (item == nullptr) return 0;
  CKItemArray& items = *GetItemArray();
  try {
    // Growing here, to 8 and then by doubling, leaves push_back nothing to allocate, so a shortage
    // shows before the item is numbered or added.
    if (items.size() == items.capacity()) items.reserve(std::max<std::size_t>(8, items.capacity() * 2));
  } catch (const std::bad_alloc&) {
    return 0;  // the item stays the caller's
  }
  // Numbered before it joins the array, so that its own number 0 does not count as taken.
  if (attach) item->SetNumber(GetNewItemStreamNumber());
  m_pItemArray->push_back(item);
  // A folder accepts what it holds: stored galleries and hosts read the mask that way. Drops check
  // CanMatchAdopt before they add, so this never lets a refused type in.
  m_dwAdopt |= item->GetItemType();
  // Without attach the item keeps its number, parent, modified state and host id, and the caller
  // answers for them.
  if (attach) {
    // A file's root (a linked folder, the library's root) has no storage until it holds items: its items'
    // streams need one in its own file, named by its record there.
    if (m_dwStorageNumber == 0 && !m_strLinkPath.empty()) m_dwStorageNumber = GetNewFolderStorageNumber();
    item->SetParentFolder(this);
    item->SetModified(1);
    // GetItemId returns a reference, so this clears the stored id. It survives only in a folder
    // with kTrustKeepHostIds or for a type that keeps it.
    if (!CanMatchTrusty(kTrustKeepHostIds) && !keeps_host_id(item->GetItemType())) item->GetItemId() = 0;
  }
  return 1;
}

namespace {

// The callback runs after DeleteIStream and before the delete, so it can still read the object.
void destroy_item(CKItem* item) {
  item->DeleteIStream();
  if (gallery::g_itemAboutToBeDeleted) gallery::g_itemAboutToBeDeleted(item);
  delete item;
}

}  // namespace

// Only the first match goes. AddItem sets many ids to 0, so several items can share that value.
int CKFolder::RemoveItem(int host_id, int destroy) {
  if (!m_pItemArray) return 0;
  for (auto it = m_pItemArray->begin(); it != m_pItemArray->end(); ++it) {
    (*it)->TryLoadBB();
    if ((*it)->GetItemId() == host_id) {
      CKItem* item = *it;
      m_pItemArray->erase(it);
      if (destroy) destroy_item(item);
      return 1;
    }
  }
  return 0;
}

// Numbers can be compared without loading the item. With destroy 0 the item passes to the caller,
// its parent pointer unchanged.
int CKFolder::RemoveItem2(DWORD number, int destroy) {
  if (!m_pItemArray) return 0;
  for (auto it = m_pItemArray->begin(); it != m_pItemArray->end(); ++it) {
    if ((*it)->GetNumber() == number) {
      CKItem* item = *it;
      m_pItemArray->erase(it);
      if (destroy) destroy_item(item);
      return 1;
    }
  }
  return 0;
}

// Each item leaves the array before it is destroyed, so the deletion callback never finds it
// there. With destroy 0 the caller must already hold the pointers.
int CKFolder::RemoveAllItems(int destroy) {
  if (!m_pItemArray) return 0;
  while (!m_pItemArray->empty()) {
    CKItem* item = m_pItemArray->front();
    m_pItemArray->erase(m_pItemArray->begin());
    if (destroy) destroy_item(item);
  }
  return 1;
}

CKItem* CKFolder::GetItemByItemId(int host_id) {
  if (!m_pItemArray) return nullptr;
  for (CKItem* item : *m_pItemArray) {
    item->TryLoadBB();
    if (item->GetItemId() == host_id) {
      // The film is loaded for the item found, not for those passed over.
      if (item->GetAttrib() & kItemHasFilm) item->TryLoadFilm();
      return item;
    }
  }
  return nullptr;
}

CKItem* CKFolder::GetItemByItemNumber(DWORD number) {
  if (!m_pItemArray) return nullptr;
  for (CKItem* item : *m_pItemArray)
    if (item->GetNumber() == number) {
      item->TryLoadBB();
      if (item->GetAttrib() & kItemHasFilm) item->TryLoadFilm();
      return item;
    }
  return nullptr;
}

// ---- numbers ----

DWORD CKFolder::GetNewItemStreamNumber() {
  if (!m_pItemArray) return 0;
  // The search resumes behind the last number given instead of at 0. With 3 as the next number and
  // 3 and 4 taken, it returns 5 and remembers 6.
  DWORD n = m_dwNextItemNumber;
  // A folder cannot hold 2^32 items, so the search ends.
  auto in_use = [&](DWORD v) {
    return std::any_of(m_pItemArray->begin(), m_pItemArray->end(), [&](CKItem* i) { return i->GetNumber() == v; });
  };
  while (in_use(n)) ++n;
  m_dwNextItemNumber = n + 1;
  return n;
}

// Call it on a file root, since both the counter and the search cover this folder's tree. 0 means
// "no storage" and is never returned: after 0xFFFFFFFF the increment leaves 0, which the next call
// turns into 1. With 1 and 2 in use, a counter at 1 yields 3 and moves to 4.
DWORD CKFolder::GetNewFolderStorageNumber() {
  if (m_dwStorageCounter == 0) m_dwStorageCounter = 1;
  while (SearchFolderNumRecursive(m_dwStorageCounter))
    m_dwStorageCounter = m_dwStorageCounter == 0xFFFFFFFFu ? 1 : m_dwStorageCounter + 1;
  return m_dwStorageCounter++;
}

// Linked sub-folders are skipped with all they hold, because their numbers belong to another file.
int CKFolder::SearchFolderNumRecursive(DWORD n) {
  if (m_dwStorageNumber == n) return 1;
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList)
      if (sub->m_strLinkPath.empty() && sub->SearchFolderNumRecursive(n)) return 1;
  return 0;
}

// The counter is not reset, so numbers given afterwards continue from where it stood.
void CKFolder::ResetFolderStorageNumber() {
  m_dwStorageNumber = 0;
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList) sub->ResetFolderStorageNumber();
}

// Only folders at 0 get a number, parents before children. After a reset with the counter at 5, a
// folder with two sub-folders receives 5, 6 and 7.
void CKFolder::RearrangeStorageNumber(CKFolder* file_root) {
  if (m_dwStorageNumber == 0) m_dwStorageNumber = file_root->GetNewFolderStorageNumber();
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList) sub->RearrangeStorageNumber(file_root);
}

// out must have room for 32 characters; the longest name, with 4294967295, takes 20 with its
// terminator.
void CKFolder::GetFolderStorageName(char* out) const {
  std::snprintf(out, 32, "CKFolder %lu", static_cast<unsigned long>(m_dwStorageNumber));
}

// ---- copies, order, walks ----

int CKFolder::CopyItems(CKFolder* src) {
  // Nothing to copy counts as success.
  if (src == nullptr || !src->m_pItemArray) return 1;
  for (CKItem* item : *src->m_pItemArray) {
    CKItem* copy = nullptr;
    try {
      copy = new CKItem(*item);  // with every payload, or none at all
    } catch (const std::bad_alloc&) {
      return 0;
    }
    copy->GetItemId() = keeps_host_id(item->GetItemType()) ? item->GetItemId() : 0;
    // The host hears of the copy before AddItem, when it has no number yet. An id the host sets
    // here lasts only if AddItem's rule for this folder lets it.
    if (src->CanMatchTrusty(kTrustKeepHostIds))
      if (TwGlobalProc proc = gallery::global_proc())
        proc(kTwItemCopied, reinterpret_cast<std::uintptr_t>(this), reinterpret_cast<std::intptr_t>(copy), nullptr);
    AddItem(copy, 1);
  }
  return 1;
}

// Copies what lies below src, not src itself. Links are not taken over, so the copy of a linked
// folder is an ordinary one, and storage numbers stay 0. The target must not be src or lie inside
// it, or the walk would meet its own copies.
int CKFolder::CopyRecursive(CKFolder* src) {
  if (src == nullptr || !src->m_pFolderList) return 1;
  for (CKFolder* s : *src->m_pFolderList) {
    auto* copy = new CKFolder(*s);
    copy->CopyItems(s);
    AddFolder(copy, 0);
    copy->CopyRecursive(s);
  }
  return 1;
}

// first and last are both inclusive, and the order of equal items is not kept. A range of fewer
// than two items, or one outside the array, returns 0 without sorting. Names c, a, b run so: the
// ends are swapped to b, a, c, the pivot b stops j at index 1, and the final swap gives a, b, c.
int CKFolder::Sorting(const int* keys, int key_count, int first, int last) {
  if (!m_pItemArray) return 1;
  if (first >= last) return 0;
  auto& a = *m_pItemArray;
  if (last >= static_cast<int>(a.size()) || first < 0) return 0;
  auto cmp = [&](int x, CKItem* pivot) {
    return CompareItemsByKeys(keys, key_count, a[static_cast<std::size_t>(x)], pivot);
  };
  // Partition as the classic quicksort with the first element as pivot; recurse into the smaller side and
  // loop on the larger one, so the depth stays logarithmic.
  while (first < last) {
    if (CompareItemsByKeys(keys, key_count, a[static_cast<std::size_t>(first)], a[static_cast<std::size_t>(last)]) > 0)
      std::swap(a[static_cast<std::size_t>(first)], a[static_cast<std::size_t>(last)]);
    CKItem* pivot = a[static_cast<std::size_t>(first)];
    int i = first, j = last + 1;
    for (;;) {
      // Both scans stop at items equal to the pivot, which keeps the split balanced among many
      // equals. The tests against last and first hold the indexes in range even if the host's
      // comparison contradicts itself.
      do ++i;
      while (i != last && cmp(i, pivot) < 0);
      do --j;
      while (j != first && cmp(j, pivot) > 0);
      if (i >= j) break;
      std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
    }
    // j is now the pivot's final place: nothing before it is greater, nothing behind it smaller.
    if (j != first) std::swap(a[static_cast<std::size_t>(first)], a[static_cast<std::size_t>(j)]);
    int lf = first, ll = j - 1, rf = j + 1, rl = last;
    // A flag is cleared for a side of exactly one item, which is already sorted. An empty side
    // keeps its flag with a width of -1 and is ended by Sorting's range check or by the loop
    // condition.
    bool left = j - first != 1, right = last != j + 1;
    if (!left) ll = lf;
    if (!right) rl = rf;
    if (ll - lf < rl - rf) {
      if (left) Sorting(keys, key_count, lf, ll);
      if (!right) break;
      first = rf, last = rl;
    } else {
      if (right) Sorting(keys, key_count, rf, rl);
      if (!left) break;
      first = lf, last = ll;
    }
  }
  return 1;
}

// Visits a folder before its sub-folders. A 0 from the host ends the whole walk, since every level
// passes it up; start is handed on unchanged.
int CKFolder::EnumerateFolders(CKFolder* start) {
  TwGlobalProc proc = gallery::global_proc();
  if (proc == nullptr) return 0;
  if (proc(kTwEnumFolder, reinterpret_cast<std::uintptr_t>(start), reinterpret_cast<std::intptr_t>(this), nullptr) == 0)
    return 0;
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList)
      if (sub->EnumerateFolders(start) == 0) return 0;
  return 1;
}

// A folder's own items come before those of its sub-folders. The host must not add or remove items
// of the folder being walked, because the loop holds iterators into its array.
int CKFolder::EnumerateItems(CKFolder* start) {
  TwGlobalProc proc = gallery::global_proc();
  if (proc == nullptr) return 0;
  if (m_pItemArray)
    for (CKItem* item : *m_pItemArray) {
      item->TryLoadBB();
      if (proc(kTwEnumItem, reinterpret_cast<std::uintptr_t>(start), reinterpret_cast<std::intptr_t>(item), this) == 0)
        return 0;
    }
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList)
      if (sub->EnumerateItems(start) == 0) return 0;
  return 1;
}

// Shares its name with the host walk but calls no host: it sets rights, clears ids and loads the
// items. Bit 4 excludes bits 1 and 2, so mode 5 acts like 4. As parents are handled first, mode 4
// carries the starting folder's parent's rights down to every level.
int CKFolder::EnumerateItems(int mode) {
  if (mode & 4) {
    if (m_pParent != nullptr) m_dwTrusty = m_pParent->m_dwTrusty;
  } else {
    if (mode & 1) m_dwTrusty |= kTrustUserFolder;
    if (mode & 2) m_dwAdopt |= 0x387F;
  }
  if (m_pItemArray)
    for (CKItem* item : *m_pItemArray) {
      item->TryLoadBB();
      if (!keeps_host_id(item->GetItemType())) item->GetItemId() = 0;
      if (item->GetAttrib() & kItemHasFilm) item->TryLoadFilm();
    }
  if (m_pFolderList)
    for (CKFolder* sub : *m_pFolderList)
      if (sub->EnumerateItems(mode) == 0) return 0;
  return 1;
}

// ---- CKGallery ----

CKGallery::CKGallery() = default;

CKGallery::CKGallery(const std::string& name, DWORD trusty, DWORD adopt, DWORD extra)
    : CKFolder(name, trusty, adopt, extra) {}

// m_pCurrent still points into the source's tree, since no folders are copied.
CKGallery::CKGallery(const CKGallery& o)
    : CKFolder(o),
      m_pCurrent(o.m_pCurrent),
      m_bTemp(o.m_bTemp),
      m_bModified(o.m_bModified),
      m_strActivePath(o.m_strActivePath) {}

// Linked folders must go here, while the object is still a CKGallery; the base destructor runs
// afterwards and frees what remains.
CKGallery::~CKGallery() {
  // A gallery marked for deletion (a failed load, a scratch copy) writes nothing, not even by unlinking.
  try {
    if (!m_bDelete) UnlinkAll();
  } catch (const std::exception&) {
    // A destructor cannot report; the file keeps its last saved tree.
  }
  // The storages are closed before the file is removed, as Windows does not delete a file held
  // open without sharing for it. Clearing the link path then keeps the base destructor from saving
  // the tree and writing the file again.
  if (m_bTemp) {
    CloseAllStorage();
    CloseFileStorage();
    std::error_code ec;
    if (!m_strLinkPath.empty()) std::filesystem::remove(m_strLinkPath, ec);
    m_strLinkPath.clear();
  }
}

// The fallback choice is remembered, but m_strActivePath is not updated. Null comes back only when
// no folder was set and the folder list was never made.
CKFolder* CKGallery::GetCurrentFolder() {
  if (m_pCurrent != nullptr) return m_pCurrent;
  if (!m_pFolderList) return nullptr;
  m_pCurrent = m_pFolderList->empty() ? this : m_pFolderList->front();
  return m_pCurrent;
}

// The old folder is flushed before the pointer changes. A null folder is allowed and clears the
// active path.
int CKGallery::SetCurrentFolder(CKFolder* folder, int flush) {
  if (flush && m_pCurrent != nullptr) m_pCurrent->FlushToStorage(1);
  m_pCurrent = folder;
  GenerateActiveFolderPath();
  return 1;
}

// Neither flushes the old folder nor renews m_strActivePath. An empty or unknown path returns 0
// and keeps the current folder.
int CKGallery::SetCurrentFolderByPath(const char* path) {
  if (path == nullptr) return 0;
  CKFolder* f = GetSubFolder(SplitFolderPath(path), 0);
  if (f == nullptr) return 0;
  m_pCurrent = f;
  return 1;
}

// An empty path is ambiguous: the result is 0 without a current folder, but 1 when the gallery
// itself is current.
int CKGallery::GenerateActiveFolderPath() {
  if (m_pCurrent == nullptr) {
    m_strActivePath.clear();
    return 0;
  }
  m_strActivePath = GenerateFolderPath2(m_pCurrent);
  return 1;
}

// The first top-level folder with kTrustCreateFolders decides: it is returned if it takes items,
// otherwise its first direct sub-folder that does. Later top-level folders are not tried.
CKFolder* CKGallery::GetFirstCanAddItemFolder() {
  if (!m_pFolderList) return nullptr;
  for (CKFolder* f : *m_pFolderList) {
    if (!f->CanMatchTrusty(kTrustCreateFolders)) continue;
    if (f->CanMatchTrusty(kTrustAddItems)) return f;
    if (auto* list = f->GetFolderList())
      for (CKFolder* s : *list)
        if (s->CanMatchTrusty(kTrustAddItems)) return s;
    return nullptr;
  }
  return nullptr;
}

// Looks at the gallery and its direct sub-folders, comparing the paths as plain strings, so the
// spelling must match the stored one.
int CKGallery::IsFileInUse(const std::string& path) {
  if (m_strLinkPath == path) return 1;
  if (m_pFolderList)
    for (CKFolder* f : *m_pFolderList)
      if (f->GetLinkPath() == path) return 1;
  return 0;
}

int CKGallery::UnlinkAll() {
  if (!m_pFolderList) return 1;
  bool any =
      std::any_of(m_pFolderList->begin(), m_pFolderList->end(), [](CKFolder* f) { return !f->GetLinkPath().empty(); });
  if (!any) return 1;
  auto* doc = gallery::g_documentLink;
  bool current = doc != nullptr && doc->is_current_gallery(this);
  if (doc) doc->update_views(kHintBeforeUnlink, 0);
  // The current folder may lie inside a tree about to be deleted, so the gallery and the document
  // both let go of it first.
  if (current) {
    m_pCurrent = nullptr;
    doc->clear_current_folder();
  }
  for (auto it = m_pFolderList->begin(); it != m_pFolderList->end();) {
    if (!(*it)->GetLinkPath().empty()) {
      // The folder's destructor saves its tree to its own file, unless it is marked for deletion
      // or its link is unloaded.
      delete *it;
      it = m_pFolderList->erase(it);
    } else {
      ++it;
    }
  }
  if (doc) {
    // The gallery is saved once the linked folders are out of it. A failure is swallowed, because
    // the destructor calls this too and the views still need their closing update.
    try {
      doc->save_gallery_and_notify(this, nullptr);
    } catch (const std::exception&) {
    }
    if (current) doc->update_views(kHintContentChanged, 0);
  }
  return 1;
}
