#include "gallery/store/gallery_merge.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "gallery/store/ck_folder.h"
#include "gallery/store/gallery_archive.h"

namespace gallery {
namespace {

// A tree read from stream bytes for comparison: no linked file opened, no payload loaded.
std::unique_ptr<CKGallery> read_records(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  auto g = std::make_unique<CKGallery>();
  g->SetDeleteFlag();       // it never writes anything, not even when it goes
  g->GetLinkPath() = path;  // relative links resolve as they do for the file's own tree
  if (bytes.empty()) return g;
  const bool saved = g_bRecordsOnly;
  g_bRecordsOnly = true;
  try {
    auto ar = GalleryArchive::loading(bytes, 0);
    g->FirstSerialize(ar);
  } catch (...) {
    g_bRecordsOnly = saved;
    throw;
  }
  g_bRecordsOnly = saved;
  g->SetAllParent();
  return g;
}

// Folders are known by their storage number within a file (a linked one by its file, an unnumbered one
// by its path), so that a move or a rename keeps them the same folder.
std::string key_of(CKFolder* f, CKFolder* root) {
  if (f == root) return "root";
  if (!f->GetLinkPath().empty()) return "link " + f->GetLinkPath();
  if (f->GetStorageNumber() != 0) return "#" + std::to_string(f->GetStorageNumber());
  return "path " + GenerateFolderPath2(f).substr(GenerateFolderPath2(root).size());
}

using Index = std::map<std::string, CKFolder*>;

void index_into(CKFolder* f, CKFolder* root, Index& out) {
  out.emplace(key_of(f, root), f);
  if (f != root && !f->GetLinkPath().empty()) return;  // its content is its own file's
  for (CKFolder* sub : *f->GetFolderList()) index_into(sub, root, out);
}

Index index_of(CKFolder* root) {
  Index out;
  index_into(root, root, out);
  return out;
}

std::set<DWORD> numbers_of(CKFolder* f) {
  std::set<DWORD> out;
  if (f != nullptr)
    for (CKItem* item : *f->GetItemArray()) out.insert(item->GetNumber());
  return out;
}

std::string shown_path(CKFolder* f) {
  std::string p = GenerateFolderPath2(f);
  return p.empty() ? "\\" : p;
}

class Merge {
 public:
  Merge(CKFolder* mine, CKFolder* base, CKFolder* theirs) : mine_(mine), base_(base), theirs_(theirs) {}

  void run() {
    B_ = index_of(base_);
    T_ = index_of(theirs_);
    M_ = index_of(mine_);
    // Their orders as the file has them, before folders and items are taken over from their tree.
    for (auto& [key, t] : T_) {
      theirs_order_[t] = *t->GetItemArray();
      for (CKFolder* sub : *t->GetFolderList()) theirs_folders_[t].push_back(key_of(sub, theirs_));
    }
    drop_folders_they_removed();
    for (auto& [key, t] : T_) {
      auto b = B_.find(key);
      auto m = M_.find(key);
      if (b != B_.end() && m != M_.end()) take_attributes(m->second, b->second, t);
    }
    take_moves();
    take_new_folders(theirs_);
    M_ = index_of(mine_);
    for (auto& [key, t] : T_) {
      auto m = M_.find(key);
      if (m == M_.end() || adopted_.count(t)) continue;
      auto b = B_.find(key);
      take_items(m->second, b == B_.end() ? nullptr : b->second, t);
    }
    M_ = index_of(mine_);
    order_folders();
  }

 private:
  void conflict(const std::string& text) { save_conflicts().push_back(text); }

  bool changed_here(CKFolder* m, CKFolder* b) {
    if (numbers_of(m) != numbers_of(b)) return true;
    for (CKItem* item : *m->GetItemArray())
      if (item->IsModified()) return true;
    for (CKFolder* sub : *m->GetFolderList())
      if (!B_.count(key_of(sub, mine_)) || changed_here(sub, B_[key_of(sub, mine_)])) return true;
    return false;
  }

  void forget_current(CKFolder* gone) {
    CKGallery* g = mine_->GetRoot();
    if (g == nullptr) return;
    for (CKFolder* f = g->GetCurrentFolder(); f != nullptr; f = f->GetParent())
      if (f == gone) {
        g->SetCurrentFolderNull();
        if (g_documentLink != nullptr) g_documentLink->clear_current_folder();
        return;
      }
  }

  void drop_folders_they_removed() {
    for (auto& [key, b] : B_) {
      if (T_.count(key)) continue;
      M_ = index_of(mine_);  // a removal takes the folders inside along
      auto m = M_.find(key);
      if (m == M_.end() || m->second == mine_) continue;
      CKFolder* f = m->second;
      if (changed_here(f, b))
        conflict("folder " + shown_path(f) +
                 " was removed by another program; the changes made to it here are dropped");
      forget_current(f);
      if (g_itemAboutToBeDeleted != nullptr) g_itemAboutToBeDeleted(nullptr);
      f->DetachParent();
      f->SetDeleteFlag();
      delete f;
    }
    M_ = index_of(mine_);
  }

  template <typename T>
  void take(T& mine, const T& base, const T& theirs, CKFolder* f, const char* what) {
    if (theirs == base || mine == theirs) return;
    if (mine != base)
      conflict("the " + std::string(what) + " of folder " + shown_path(f) +
               " was changed by another program too; its change is kept");
    mine = theirs;
  }

  void take_attributes(CKFolder* m, CKFolder* b, CKFolder* t) {
    take(m->GetFolderName(), b->GetFolderName(), t->GetFolderName(), m, "name");
    take(m->GetSubject(), b->GetSubject(), t->GetSubject(), m, "subject");
    take(m->GetDescription(), b->GetDescription(), t->GetDescription(), m, "description");
    take(m->GetAdopt(), b->GetAdopt(), t->GetAdopt(), m, "item types");
    take(m->GetTrusty(), b->GetTrusty(), t->GetTrusty(), m, "rights");
    take(m->GetExtra(), b->GetExtra(), t->GetExtra(), m, "extra value");
  }

  static bool inside(CKFolder* f, CKFolder* ancestor) {
    for (; f != nullptr; f = f->GetParent())
      if (f == ancestor) return true;
    return false;
  }

  void take_moves() {
    for (auto& [key, t] : T_) {
      if (t == theirs_ || !B_.count(key) || !M_.count(key)) continue;
      CKFolder* b = B_[key];
      CKFolder* m = M_[key];
      const std::string tp = key_of(t->GetParent(), theirs_), bp = key_of(b->GetParent(), base_);
      if (tp == bp) continue;
      auto target = M_.find(tp);
      if (target == M_.end() || inside(target->second, m)) continue;
      if (key_of(m->GetParent(), mine_) != bp)
        conflict("folder " + shown_path(m) + " was moved by another program too; its move is kept");
      m->DetachParent();
      target->second->GetFolderList()->push_back(m);
      m->SetParentFolder(target->second);
    }
  }

  // Folders the other process added, parents before children.
  void take_new_folders(CKFolder* t) {
    for (CKFolder* sub : std::vector<CKFolder*>(*t->GetFolderList())) {
      const std::string key = key_of(sub, theirs_);
      if (B_.count(key)) {
        if (sub->GetLinkPath().empty()) take_new_folders(sub);
        continue;
      }
      CKFolder* parent = find_mine(sub->GetParent());
      if (parent == nullptr) {
        // Added into a folder removed here: the other's folder is kept, and with it its parent.
        conflict("folder " + shown_path(sub->GetParent()) +
                 " was removed here while another program added to it; it is kept");
        parent = restore(sub->GetParent());
        if (parent == nullptr) continue;
      }
      CKFolder* same = nullptr;
      for (CKFolder* f : *parent->GetFolderList())
        if (f->GetFolderName() == sub->GetFolderName()) same = f;
      if (same != nullptr && !B_.count(key_of(same, mine_)) && same->GetLinkPath().empty() &&
          sub->GetLinkPath().empty()) {
        // Both made the same folder: one folder, under the other's number.
        unify(same, sub);
        take_new_folders(sub);
        continue;
      }
      if (same != nullptr) {
        conflict("folder " + shown_path(same) + " was also made by another program; this one is renamed");
        same->GetFolderName() += " (2)";
      }
      free_number(sub->GetStorageNumber(), sub);
      sub->DetachParent();
      parent->GetFolderList()->push_back(sub);
      sub->SetParentFolder(parent);
      mark_adopted(sub);
    }
  }

  CKFolder* find_mine(CKFolder* t) {
    auto it = M_.find(key_of(t, theirs_));
    return it == M_.end() ? nullptr : it->second;
  }

  CKFolder* restore(CKFolder* t) {
    if (t == theirs_ || t == nullptr) return nullptr;
    CKFolder* parent = find_mine(t->GetParent());
    if (parent == nullptr) parent = restore(t->GetParent());
    if (parent == nullptr) return nullptr;
    auto* copy = new CKFolder(*t);
    copy->SetStorageNumber(t->GetStorageNumber());
    copy->SetNextItemNumber(t->GetNextItemNumber());
    parent->GetFolderList()->push_back(copy);
    copy->SetParentFolder(parent);
    // It comes back as the other process has it, items and all.
    for (CKItem* item : *t->GetItemArray()) {
      item->SetParentFolder(copy);
      copy->GetItemArray()->push_back(item);
    }
    t->GetItemArray()->clear();
    adopted_.insert(t);
    M_[key_of(t, theirs_)] = copy;
    return copy;
  }

  // A folder made here that uses a number the other's folder has takes a new one.
  void free_number(DWORD n, CKFolder* theirs) {
    if (n == 0) return;
    auto it = M_.find("#" + std::to_string(n));
    if (it == M_.end() || it->second == theirs) return;
    CKFolder* clash = it->second;
    M_.erase(it);
    clash->SetStorageNumber(0);
    DWORD fresh = mine_->GetNewFolderStorageNumber();
    while (T_.count("#" + std::to_string(fresh))) fresh = mine_->GetNewFolderStorageNumber();
    clash->SetStorageNumber(fresh);
    M_[key_of(clash, mine_)] = clash;
  }

  void unify(CKFolder* mine, CKFolder* theirs) {
    if (mine->GetStorageNumber() != theirs->GetStorageNumber()) {
      free_number(theirs->GetStorageNumber(), nullptr);
      M_.erase(key_of(mine, mine_));
      mine->SetStorageNumber(theirs->GetStorageNumber());
      M_[key_of(mine, mine_)] = mine;
    }
    take_items(mine, nullptr, theirs);
    adopted_.insert(theirs);
  }

  void mark_adopted(CKFolder* f) {
    adopted_.insert(f);
    for (CKFolder* sub : *f->GetFolderList()) mark_adopted(sub);
  }

  void take_items(CKFolder* m, CKFolder* b, CKFolder* t) {
    const std::set<DWORD> in_base = numbers_of(b), in_theirs = numbers_of(t);
    // Removed there.
    auto& items = *m->GetItemArray();
    for (std::size_t i = 0; i < items.size();) {
      CKItem* item = items[i];
      if (in_base.count(item->GetNumber()) && !in_theirs.count(item->GetNumber())) {
        if (item->IsModified())
          conflict("item \"" + item->GetItemName() + "\" in " + shown_path(m) +
                   " was removed by another program; the change made to it here is dropped");
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        if (g_itemAboutToBeDeleted != nullptr) g_itemAboutToBeDeleted(item);
        delete item;
        continue;
      }
      // Unchanged here: what is in memory may be older than the file now holds.
      if (!item->IsModified() && item->IsBodyLoaded()) item->FreePayloads();
      ++i;
    }
    // Added there, in their order; an item added here under the same number takes a new one.
    DWORD next = std::max(m->GetNextItemNumber(), t->GetNextItemNumber());
    for (CKItem* item : *t->GetItemArray()) next = std::max(next, item->GetNumber() + 1);
    for (CKItem* item : items) next = std::max(next, item->GetNumber() + 1);
    auto& theirs = *t->GetItemArray();
    for (std::size_t i = 0; i < theirs.size();) {
      CKItem* item = theirs[i];
      if (in_base.count(item->GetNumber())) {
        ++i;
        continue;
      }
      for (CKItem* own : items)
        if (own->GetNumber() == item->GetNumber()) own->SetNumber(next++);
      theirs.erase(theirs.begin() + static_cast<std::ptrdiff_t>(i));
      item->SetParentFolder(m);
      items.push_back(item);
    }
    m->SetNextItemNumber(next);
    order_items(m, b, t);
  }

  static std::vector<DWORD> order_of(const std::vector<CKItem*>& items, const std::set<DWORD>& only) {
    std::vector<DWORD> out;
    for (CKItem* item : items)
      if (only.count(item->GetNumber())) out.push_back(item->GetNumber());
    return out;
  }

  // Items the other's file has come in its order, those only here after them, so that two processes
  // that took in each other's changes hold the same tree. Only an order changed here too stays (and the
  // other's is reported lost).
  void order_items(CKFolder* m, CKFolder* b, CKFolder* t) {
    auto& items = *m->GetItemArray();
    const std::vector<CKItem*>& theirs = theirs_order_[t];
    std::set<DWORD> common;
    const std::set<DWORD> in_mine = numbers_of(m);
    std::set<DWORD> in_theirs;
    for (CKItem* item : theirs) in_theirs.insert(item->GetNumber());
    if (b != nullptr)
      for (CKItem* item : *b->GetItemArray())
        if (in_theirs.count(item->GetNumber()) && in_mine.count(item->GetNumber())) common.insert(item->GetNumber());
    if (b != nullptr) {
      const auto bo = order_of(*b->GetItemArray(), common), to = order_of(theirs, common), mo = order_of(items, common);
      if (mo != bo) {
        if (to != bo)
          conflict("the order of " + shown_path(m) +
                   " was changed by another program too; the order made here is kept");
        return;
      }
    }
    std::map<DWORD, std::size_t> rank;
    for (std::size_t i = 0; i < theirs.size(); ++i) rank[theirs[i]->GetNumber()] = i;
    std::stable_sort(items.begin(), items.end(), [&](CKItem* x, CKItem* y) {
      auto rx = rank.find(x->GetNumber()), ry = rank.find(y->GetNumber());
      return (rx == rank.end() ? SIZE_MAX : rx->second) < (ry == rank.end() ? SIZE_MAX : ry->second);
    });
  }

  // The same for sub-folders: the other's order first, folders made here after them.
  void order_folders() {
    for (auto& [key, t] : T_) {
      auto m = M_.find(key);
      if (m == M_.end() || adopted_.count(t)) continue;
      std::map<std::string, std::size_t> rank;
      const auto& subs = theirs_folders_[t];
      for (std::size_t i = 0; i < subs.size(); ++i) rank[subs[i]] = i;
      auto& list = *m->second->GetFolderList();
      std::stable_sort(list.begin(), list.end(), [&](CKFolder* x, CKFolder* y) {
        auto rx = rank.find(key_of(x, mine_)), ry = rank.find(key_of(y, mine_));
        return (rx == rank.end() ? SIZE_MAX : rx->second) < (ry == rank.end() ? SIZE_MAX : ry->second);
      });
    }
  }

  CKFolder* mine_;
  CKFolder* base_;
  CKFolder* theirs_;
  Index B_, T_, M_;
  std::set<CKFolder*> adopted_;
  std::map<CKFolder*, std::vector<CKItem*>> theirs_order_;
  std::map<CKFolder*, std::vector<std::string>> theirs_folders_;
};

}  // namespace

void take_in_other_commit(CKFolder* mine, const std::vector<std::uint8_t>& base,
                          const std::vector<std::uint8_t>& theirs) {
  std::unique_ptr<CKGallery> b = read_records(base, mine->GetLinkPath()), t = read_records(theirs, mine->GetLinkPath());
  Merge(mine, b.get(), t.get()).run();
  // The other's root header stands where this process did not change it.
  mine->SetNextItemNumber(std::max(mine->GetNextItemNumber(), t->GetNextItemNumber()));
}

}  // namespace gallery
