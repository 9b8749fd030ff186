/*
 * Keeps a tree control in step with the folders of the current gallery and carries out the
 * commands and drops made on it. RebuildTree recreates the items from the folder lists; the other
 * operations change the folders and then patch single items or rebuild. Items carry bare CKFolder
 * pointers, so an item has to go when its folder is deleted. Folders that arrive by copy, paste,
 * file or drop pass through the same stages, though not in one order: joined to a parent, named
 * uniquely, given attributes and renumbered storages. The free functions derive names, menu states
 * and drop effects from rights and adopted types.
 */
#include "gallery/treasure/folder_tree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "gallery/store/gallery_locks.h"

#include "gallery/treasure/host_calls.h"
#include "gallery/treasure/stored_text.h"
#include "gallery/treasure/treasure_formats.h"
#include "gallery/treasure/treasure_strings.h"

namespace treasure {

namespace {

constexpr DWORD kTrustSaveFolder = 0x8000;
constexpr DWORD kTrustLoadFolder = 0x4000;

}  // namespace

// The gallery pointer is only compared with the open galleries before it is used, so one that has
// already been destroyed is not dereferenced. The path is then walked down by name from the root,
// and the first part that is not found ends the search with null.
CKFolder* FolderStillThere(CKGalleryDoc& doc, CKGallery* gallery, const std::string& path) {
  const auto& open = doc.galleries();
  if (gallery == nullptr || std::find(open.begin(), open.end(), gallery) == open.end()) return nullptr;
  CKFolder* folder = gallery;
  for (const std::string& part : SplitFolderPath(path)) {
    folder = folder->GetFolderByName(part);
    if (folder == nullptr) return nullptr;
  }
  return folder;
}

// Callers add the folder to its parent first, so that the check has siblings to compare with. With
// "Swords" and "Swords1" taken, the candidates run "Swords", "Swords1", "Swords2" and the last is
// returned.
std::string UniqueFolderName(CKFolder& folder) {
  std::string base = folder.GetFolderName();
  // Only the numbered candidates use the shortened base: a name of 259 characters gives a base of
  // 257, and 258 with one digit. The full name is still tried first and kept if it is free.
  if (base.size() > 258) base.resize(base.size() - 2);
  std::string candidate = folder.GetFolderName();
  for (unsigned n = 1; !folder.IsFolderNameValid(candidate); ++n) candidate = base + std::to_string(n);
  return candidate;
}

// Any one bit of the mask makes the folder writable; a null folder counts as read-only.
bool IsReadOnlyFolder(CKFolder* folder) { return folder == nullptr || (folder->GetTrusty() & kTrustWritableMask) == 0; }

bool FolderMenuEnabled(int command, CKFolder* f) {
  if (f == nullptr) return false;
  switch (command) {
    case kCmdCreate: return f->CanMatchTrusty(kTrustCreateFolders);
    case kCmdRename: return f->CanMatchTrusty(kTrustRename);
    case kCmdSave: return f->CanMatchTrusty(kTrustSaveFolder);
    case kCmdLoad: return f->CanMatchTrusty(kTrustLoadFolder);
    case kCmdCopy: return f->CanMatchTrusty(kTrustCopyFolder);
    case kCmdPaste: return gallery::CanPasteFolder(f) != 0;
    case kCmdDelete: return f->CanMatchTrusty(kTrustDeleteFolder);
    // A command without a rule of its own is enabled for every non-null folder.
    default: return true;
  }
}

bool DropMenuEnabled(int command, CKFolder* s, CKFolder* t) {
  if (s == nullptr || t == nullptr) return false;
  const DWORD types = s->GetAdopt();
  CKFolder* parent = t->GetParent();
  switch (command) {
    // The last condition bars a read-only folder from being copied directly into a gallery root; a
    // target deeper in the tree may still take it.
    case kCmdCopyHere:
      return s->CanMatchTrusty(kTrustCopyFolder) && t->CanMatchTrusty(kTrustCreateFolders) && t->CanMatchAdopt(types) &&
             !(t->GetParent() == nullptr && IsReadOnlyFolder(s));
    case kCmdMoveHere:
      return parent != nullptr && t->CanMatchTrusty(kTrustCreateFolders) && s->CanMatchTrusty(kTrustDeleteFolder) &&
             t->CanMatchAdopt(types);
    // The source lands beside the target, so the rights and adopted types of the target's parent
    // count, not the target's own. A gallery root has no parent and is refused.
    case kCmdMoveBefore:
    case kCmdMoveAfter:
      return parent != nullptr && parent->CanMatchTrusty(kTrustCreateFolders) &&
             s->CanMatchTrusty(kTrustDeleteFolder) && parent->CanMatchAdopt(types);
    default: return false;
  }
}

// Shift wins over Control when both are held. Shift over a source whose items may not be deleted
// goes 1, 2, 1 and ends as a copy; a target that takes no items ends at 0 whatever the keys.
int FolderDragEffect(CKFolder* s, CKFolder* t, bool control, bool shift) {
  if (s == nullptr || t == nullptr) return 0;
  if (!t->CanMatchAdopt(s->GetAdopt())) return 0;
  // Tested in this order; the last rule that applies wins.
  int effect = 1;
  if (control) effect = 1;
  if (shift) effect = 2;
  if (!s->CanMatchTrusty(kTrustDeleteItems)) effect = 1;
  if (!t->CanMatchTrusty(kTrustAddItems)) effect = 0;
  if (!s->CanMatchTrusty(kTrustCopyFolder)) effect = 0;
  return effect;
}

// The header's folder name carries the name of the program that made the data, which is why it is
// compared with application_name(). Unlike FolderDragEffect, this asks for no right to copy the
// folder.
int ItemDragEffect(CKFolder& header, CKFolder* target, bool control, bool shift) {
  if (target == nullptr || header.GetFolderName() != application_name()) return 0;
  if (!target->CanMatchAdopt(header.GetAdopt())) return 0;
  // Tested in this order; the last rule that applies wins.
  int effect = 1;
  if (control) effect = 1;
  if (shift) effect = 2;
  if (!header.CanMatchTrusty(kTrustDeleteItems)) effect = 1;
  if (!target->CanMatchTrusty(kTrustAddItems)) effect = 0;
  return effect;
}

// With the pattern "*.abc;*.xyz" the extension is cut from the first dot to the semicolon, giving
// ".abc": "Items" becomes "Items.abc", while "Items.ABC" stays as it is because case is ignored.
std::string AppendFilterExtension(const std::string& path, const std::string& pattern) {
  const std::size_t dot = pattern.find('.');
  if (dot == std::string::npos) return path;
  std::string ext = pattern.substr(dot);
  if (const std::size_t end = ext.find(';'); end != std::string::npos) ext.resize(end);
  if (ext == ".*" || ext.empty()) return path;
  // A path shorter than the extension cannot end with it, and the unsigned index below would wrap
  // around.
  if (path.size() >= ext.size()) {
    bool same = true;
    for (std::size_t i = 0; i < ext.size(); ++i)
      same &= std::tolower(static_cast<unsigned char>(path[path.size() - ext.size() + i])) ==
              std::tolower(static_cast<unsigned char>(ext[i]));
    if (same) return path;
  }
  return path + ext;
}

// Both strings are cleared first, so a file that cannot be read leaves them empty. When the file
// is readable but `fit` does not adopt its types, the answer is false although subject and
// description are filled in.
bool ReadGalleryHeader(const std::string& path, CKFolder* fit, std::string& subject, std::string& description) {
  subject.clear();
  description.clear();
  if (path.empty() || gallery::file_is_read_only_or_missing(path)) return false;
  CKFolder scratch;
  bool ok = false;
  try {
    ok = scratch.ReadHeader(path.c_str()) != 0;
    scratch.CloseAllStorage();
  } catch (const std::exception&) {
    ok = false;
  }
  scratch.GetLinkPath().clear();
  if (!ok) return false;
  subject = scratch.GetSubject();
  description = scratch.GetDescription();
  return fit == nullptr || fit->CanMatchAdopt(scratch.GetAdopt());
}

FolderTree::FolderTree(CKGalleryDoc& doc, TreeControl& tree, UiServices& ui) : doc_(doc), tree_(tree), ui_(ui) {
  // The document holds this view until the destructor removes it, so the document has to outlive
  // the tree.
  doc_.AddView(this);
}

FolderTree::~FolderTree() { doc_.RemoveView(this); }

// Hints not listed leave the tree alone. Among them is kHintCurrentFolderSet, which OnSelChanged
// itself sends: a rebuild there would delete the items in the middle of a selection change.
void FolderTree::OnUpdate(long hint, std::intptr_t) {
  switch (hint) {
    case kHintCurrentGallerySet:
    case kHintGalleryActivated:
    case kHintEnsureVisible:
    case kHintFolderAddedInBatch:
    case kHintRedraw: RebuildTree(); break;
    default: break;
  }
}

// Adds the sub-folders depth first in list order. `found` is written only on a match, so a
// caller's 0 still means not found; callers that want just the items pass null for `current`.
void FolderTree::fill(TreeItem parent, CKFolder* folder, CKFolder* current, TreeItem& found) {
  for (CKFolder* sub : *folder->GetFolderList()) {
    TreeItem item =
        tree_.insert(parent, sub->GetFolderName(), IsReadOnlyFolder(sub) ? kImageReadOnly : kImageFolder, sub);
    if (sub == current) found = item;
    fill(item, sub, current, found);
  }
}

void FolderTree::RebuildTree() {
  // Deleting items can make the control report selection changes. The flag stops OnSelChanged
  // before it makes some passing folder the current one; it is off again before the select at the
  // end.
  no_sel_change_ = true;
  tree_.delete_all();
  no_sel_change_ = false;
  // OnSelChanged stores the selection even while the flag is set, so the reset has to come after
  // the deletion.
  current_ = 0;
  CKGallery* gallery = doc_.GetCurrentGallery();
  if (gallery == nullptr) return;
  TreeItem root = tree_.insert(0, gallery->GetFolderName(), kImageRoot, gallery);
  // The recorded active path is applied before the current folder is read, so it takes precedence
  // over the folder that was current until now.
  const std::string active = gallery->GetActiveFolderPath();
  if (!active.empty()) gallery->SetCurrentFolderByPath(active.c_str());
  CKFolder* current = gallery->GetCurrentFolder();
  TreeItem found = 0;
  fill(root, gallery, current, found);
  // fill visits sub-folders only, so `found` stays 0 when the gallery itself is current, or when
  // there is no current folder; the root item is selected then.
  current_ = found != 0 ? found : root;
  tree_.select(current_);
}

// The caret item is stored before the flag is tested, so it follows the control even when the
// folder change is suppressed. Gallery and document are both set before the views hear of it, so
// that a view finds the new folder in either.
void FolderTree::OnSelChanged() {
  current_ = tree_.selected();
  if (current_ == 0 || no_sel_change_) return;
  CKFolder* folder = tree_.folder_of(current_);
  CKGallery* gallery = doc_.GetCurrentGallery();
  if (folder == nullptr || gallery == nullptr) return;
  gallery->SetCurrentFolder(folder, 1);
  doc_.SetCurrentFolder(folder);
  doc_.UpdateAllViews(kHintCurrentFolderSet);
}

bool FolderTree::OnFolderCommand(int command) {
  current_ = tree_.selected();
  if (current_ == 0) return false;
  CKFolder* folder = tree_.folder_of(current_);
  bool done = false;
  switch (command) {
    case kCmdCreate: done = CreateNewFolder(); break;
    case kCmdRename:
      // This only opens the label editor; EndLabelEdit sets the new name later and saves again.
      tree_.edit_label(current_);
      done = true;
      break;
    case kCmdDelete: {
      TreeItem parent = tree_.parent_of(current_);
      if (parent == 0 || folder == nullptr) return false;  // a gallery root stays, and nothing is saved
      if (folder->CanMatchTrusty(kTrustDeleteFolder) &&
          BracketedBox(ui_, text::kDeleteFolder, BoxKind::OkCancel) == BoxAnswer::Ok) {
        // The root has to be fetched while the folder is still linked, since DetachParent cuts the
        // way up.
        CKGallery* root = folder->GetRoot();
        // Views are told while the folder still exists and is still in its parent's list, their
        // last chance to let go of it before the delete below.
        doc_.UpdateAllViews(kHintBeforeUnlink, 0);
        folder->RemoveSubFolder();
        folder->DetachParent();
        if (doc_.GetCurrentFolder() == folder) doc_.SetCurrentFolder(nullptr);
        delete folder;
        if (root != nullptr) root->SetCurrentFolderNull();
        tree_.remove(current_);
        current_ = parent;
        tree_.select(parent);
        done = true;
      }
      break;
    }
    default: return false;
  }
  SaveGalleryOrSay(ui_, doc_.GetCurrentGallery(), nullptr);
  return done;
}

bool FolderTree::CreateNewFolder() {
  CKFolder* parent = tree_.folder_of(current_);
  if (parent == nullptr) return false;
  auto* folder = new CKFolder(text::kNewFolder, kTrustUserFolder, parent->GetAdopt(), 0);
  parent->AddFolder(folder, 1);
  // The folder has to be in the parent's list by now. A second folder created under the same
  // parent gets the default name followed by 1, and the host and the tree item both receive that
  // final name.
  folder->GetFolderName() = UniqueFolderName(*folder);
  CallHost(kTwFolderCreated, reinterpret_cast<std::uintptr_t>(parent), reinterpret_cast<std::intptr_t>(folder));
  TreeItem item = tree_.insert(current_, folder->GetFolderName(), kImageFolder, folder);
  tree_.select(item);
  current_ = item;
  tree_.edit_label(item);
  return true;
}

bool FolderTree::BeginLabelEdit(TreeItem item) {
  CKFolder* f = tree_.folder_of(item);
  return f != nullptr && f->CanMatchTrusty(kTrustRename);
}

// A refused name puts the folder's own name back into the label. An accepted one is saved only
// when it differs, so ending the edit unchanged writes nothing.
bool FolderTree::EndLabelEdit(TreeItem item, const std::string& text) {
  CKFolder* f = tree_.folder_of(item);
  if (f == nullptr || !AcceptFolderName(ui_, *f, text)) {
    if (f != nullptr) tree_.set_text(item, f->GetFolderName());
    return false;
  }
  tree_.set_text(item, text);
  if (text != f->GetFolderName()) {
    f->GetFolderName() = text;
    SaveGalleryOrSay(ui_, doc_.GetCurrentGallery(), nullptr);
  }
  return true;
}

// The items are enumerated before the storages are closed, and all closing comes before the file
// is written. SaveFolderAs uses the same sequence, so the two should be changed together.
bool FolderTree::CopyFolder() {
  CKFolder* folder = tree_.folder_of(tree_.selected());
  const std::string path = gallery::GetFolderCopyPath();
  if (folder == nullptr || path.empty()) return false;
  folder->EnumerateItems(0);
  folder->CloseAllStorage();
  if (CKFolder* root = folder->GetFileRoot()) root->CloseFileStorage();
  return folder->CreateFile2(path.c_str()) != 0;
}

void FolderTree::rename_box(const char* text, const std::string& old_name, const std::string& new_name) {
  BracketedBox(ui_, format_message(text, old_name, new_name), BoxKind::Ok, true);
}

// A library target gives mode 3 and leaves the copy's rights alone. Any other target below the
// root gives mode 4 and passes its own rights to the copy. A gallery root gives mode 0, and the
// copy keeps the rights it came with.
void FolderTree::set_attributes_for(CKFolder* copy, CKFolder* target) {
  int mode = 0;
  if (LibraryRelated(target)) {
    mode = 3;
  } else if (target->GetParent() != nullptr) {
    mode = 4;
    copy->SetTrusty(target->GetTrusty());
  }
  copy->EnumerateItems(mode);
}

bool FolderTree::PasteFolder() {
  if (current_ == 0) return false;
  CKFolder* selected = tree_.folder_of(current_);
  const std::string path = gallery::GetFolderCopyPath();
  CKGallery* gallery = doc_.GetCurrentGallery();
  if (selected == nullptr || path.empty() || gallery == nullptr) return false;
  // The unique_ptr owns the folder while opening can still fail, so the early return destroys it.
  // It is released just before AddFolder hands it to the parent.
  auto pasted = std::make_unique<CKFolder>();
  try {
    gallery->GenerateActiveFolderPath();
    selected->CloseStorage(1);
    if (!pasted->OpenFile(path.c_str(), 1)) throw std::runtime_error("copy file");
    pasted->CloseAllStorage();
  } catch (const std::exception&) {
    selected->CloseAllStorage();
    return false;
  }
  pasted->GetLinkPath().clear();
  CKFolder* folder = pasted.release();
  selected->AddFolder(folder, 0);
  const std::string old_name = folder->GetFolderName();
  folder->GetFolderName() = UniqueFolderName(*folder);
  if (folder->GetFolderName() != old_name) rename_box(text::kRenameCopied, old_name, folder->GetFolderName());
  folder->ResetFolderStorageNumber();
  folder->RearrangeStorageNumber(folder->GetFileRoot());
  set_attributes_for(folder, selected);
  SaveGalleryOrSay(ui_, gallery, nullptr);
  gallery->SetCurrentFolder(folder, 1);
  doc_.SetCurrentFolder(folder);
  // No item is inserted by hand here, unlike in LoadFolderFrom; the rebuild creates those of the
  // pasted folder and its sub-folders.
  RebuildTree();
  return true;
}

// The walk starts at the parent, so an item is not under itself; MoveOrCopyFolder tests that case
// separately.
bool FolderTree::is_under(TreeItem item, TreeItem ancestor) {
  for (TreeItem p = tree_.parent_of(item); p != 0; p = tree_.parent_of(p))
    if (p == ancestor) return true;
  return false;
}

// A move is a full copy put in place, followed by deletion of the source. A target inside the
// dragged folder is therefore refused: the copy would land below the source and be deleted with
// it.
bool FolderTree::MoveOrCopyFolder(int command, TreeItem dragged, TreeItem target) {
  CKFolder* source = tree_.folder_of(dragged);
  CKFolder* dest = tree_.folder_of(target);
  if (source == nullptr || dest == nullptr || dragged == target || is_under(target, dragged)) return false;
  source->EnumerateItems(0);
  source->CloseAllStorage();
  if (CKFolder* root = source->GetFileRoot()) root->CloseFileStorage();
  auto* copy = new CKFolder(*source);
  copy->CopyItems(source);
  copy->CopyRecursive(source);
  const std::string old_name = copy->GetFolderName();
  auto rename_if_needed = [&] {
    copy->GetFolderName() = UniqueFolderName(*copy);
    if (copy->GetFolderName() != old_name) rename_box(text::kRenameCopied, old_name, copy->GetFolderName());
  };
  TreeItem item = 0;
  // Call this after the copy has joined its parent and has its final name, because the item takes
  // its text from the folder at that moment.
  auto fill_new = [&](TreeItem parent_item) {
    item =
        tree_.insert(parent_item, copy->GetFolderName(), IsReadOnlyFolder(copy) ? kImageReadOnly : kImageFolder, copy);
    TreeItem unused = 0;
    fill(item, copy, nullptr, unused);
    copy->ResetFolderStorageNumber();
    copy->RearrangeStorageNumber(copy->GetFileRoot());
  };
  if (command == kCmdCopyHere) {
    place_copy(copy, target);
  } else {
    CKFolder* new_parent = dest;
    TreeItem parent_item = target;
    if (command == kCmdMoveHere) {
      dest->AddFolder(copy, 0);
    } else {
      // The copy becomes a sibling of the target, so both the folder and the tree item of the
      // target's parent are needed. Nothing owns the copy yet, so it is deleted here if either is
      // missing.
      new_parent = dest->GetParent();
      parent_item = tree_.parent_of(target);
      if (new_parent == nullptr || parent_item == 0) {
        delete copy;
        return false;
      }
      new_parent->Insert(dest, copy, command == kCmdMoveAfter ? 1 : 0);
    }
    // Within the same parent the source is still in the list under the same name, so a check would
    // turn "Swords" into "Swords1" for no reason. Only a new parent can bring a real clash.
    if (new_parent != source->GetParent()) rename_if_needed();
    // Fetched before the source is detached, as in the delete command.
    CKGallery* old_root = source->GetRoot();
    // The tree control appends; the exact sibling position follows the folder list at the next rebuild.
    fill_new(parent_item);
    doc_.UpdateAllViews(kHintBeforeUnlink, 0);
    source->RemoveSubFolder();
    source->DetachParent();
    if (doc_.GetCurrentFolder() == source) doc_.SetCurrentFolder(nullptr);
    delete source;
    if (old_root != nullptr) old_root->SetCurrentFolderNull();
    tree_.remove(dragged);
    tree_.select(item);
    current_ = item;
    if (CKGallery* root = copy->GetRoot()) root->SetCurrentFolder(copy, 1);
    doc_.SetCurrentFolder(copy);
    // insert put the new item last among its siblings, which is wrong for a move before or after
    // one. The rebuild restores the list order and replaces all items, so `item` and `parent_item`
    // must not be used after it.
    if (command != kCmdMoveHere) RebuildTree();
  }
  SaveGalleryOrSay(ui_, doc_.GetCurrentGallery(), nullptr);
  return true;
}

TreeItem FolderTree::place_copy(CKFolder* copy, TreeItem target_item) {
  CKFolder* dest = tree_.folder_of(target_item);
  const std::string old_name = copy->GetFolderName();
  dest->AddFolder(copy, 0);
  // This comes before the insert below because the rights the copy may take from the target decide
  // between the read-only and the normal image.
  set_attributes_for(copy, dest);
  copy->GetFolderName() = UniqueFolderName(*copy);
  if (copy->GetFolderName() != old_name) rename_box(text::kRenameCopied, old_name, copy->GetFolderName());
  const TreeItem item =
      tree_.insert(target_item, copy->GetFolderName(), IsReadOnlyFolder(copy) ? kImageReadOnly : kImageFolder, copy);
  TreeItem unused = 0;
  fill(item, copy, nullptr, unused);
  copy->ResetFolderStorageNumber();
  copy->RearrangeStorageNumber(copy->GetFileRoot());
  tree_.select(item);
  current_ = item;
  return item;
}

bool FolderTree::SaveFolderAs(const std::string& path, const std::string& subject, const std::string& description) {
  CKFolder* folder = tree_.folder_of(tree_.selected());
  if (folder == nullptr) return false;
  const std::size_t slash = path.find_last_of("/\\");
  // Length of the file name without its folders: for "C:\a\items.x" the last slash is at 4 and the
  // size is 12, so 12 - 4 - 1 = 7. Up to 256 characters pass, and up to 260 for the whole path.
  const std::size_t title = slash == std::string::npos ? path.size() : path.size() - slash - 1;
  if (path.size() > 260 || title >= 257) {
    BracketedBox(ui_, text::kNameTooLong, BoxKind::Ok);
    return false;
  }
  std::error_code ec;
  // The existence test is needed because the second call is also true for a missing file, and a
  // new name must be allowed. With the error code, exists() reports a failure as false instead of
  // throwing.
  if (std::filesystem::exists(path, ec) && gallery::file_is_read_only_or_missing(path)) {
    BracketedBox(ui_, text::kCannotSave, BoxKind::Ok);
    return false;
  }
  folder->GetSubject() = subject;
  folder->GetDescription() = description;
  folder->EnumerateItems(0);
  folder->CloseAllStorage();
  if (CKFolder* root = folder->GetFileRoot()) root->CloseFileStorage();
  return folder->CreateFile2(path.c_str()) != 0;
}

bool FolderTree::LoadFolderFrom(const std::string& path) {
  const TreeItem selected_item = tree_.selected();
  CKFolder* selected = tree_.folder_of(selected_item);
  if (selected == nullptr) return false;
  auto loaded = std::make_unique<CKFolder>();
  selected->CloseStorage(1);
  bool ok = false;
  try {
    ok = loaded->OpenFile(path.c_str(), 1) == 1;
  } catch (const std::exception&) {
    ok = false;
  }
  // A return value other than 1 and an exception end up here alike. Nothing has been added to the
  // folder or the tree yet, so both stay as they were.
  if (!ok) {
    loaded->GetLinkPath().clear();
    ui_.report_load_failure(path);
    return false;
  }
  loaded->GetLinkPath().clear();
  loaded->CloseAllStorage();
  CKFolder* folder = loaded.release();
  selected->AddFolder(folder, 0);
  const std::string old_name = folder->GetFolderName();
  folder->GetFolderName() = UniqueFolderName(*folder);
  if (folder->GetFolderName() != old_name)
    BracketedBox(ui_, format_message(text::kRenameLoaded, old_name, folder->GetFolderName()), BoxKind::Ok);
  TreeItem item = tree_.insert(selected_item, folder->GetFolderName(),
                               IsReadOnlyFolder(folder) ? kImageReadOnly : kImageFolder, folder);
  TreeItem unused = 0;
  fill(item, folder, nullptr, unused);
  set_attributes_for(folder, selected);
  folder->ResetFolderStorageNumber();
  folder->RearrangeStorageNumber(folder->GetFileRoot());
  return true;
}

ItemDrop FolderTree::DropData(TreeItem target_item, std::span<const std::uint8_t> internal_form, bool control,
                              bool shift) {
  CKFolder* target = tree_.folder_of(target_item);
  if (target == nullptr) return {};
  std::unique_ptr<CKFolder> temp = ReadTreasureItems(internal_form, TreasureFormat::Internal);
  if (temp == nullptr) return {};
  // Data with sub-folders is treated as a folder drop, and only those sub-folders are taken over;
  // otherwise its items are dropped.
  if (!temp->GetFolderList()->empty()) return drop_folders(target_item, *temp, control, shift);
  return drop_items(target, *temp, control, shift);
}

ItemDrop FolderTree::drop_folders(TreeItem target_item, CKFolder& dropped, bool control, bool shift) {
  CKFolder* target = tree_.folder_of(target_item);
  // The effect serves only as yes or no here: even when the keys ask for a move, the folders are
  // copied and 1 is reported.
  if (dropped.GetFolderName() != application_name() || FolderDragEffect(&dropped, target, control, shift) == 0)
    return {};
  // Copies are added rather than the received folders themselves, which still belong to `dropped`
  // and go with it. With several folders the last one ends up current.
  for (CKFolder* received : *dropped.GetFolderList()) {
    // Copied as a folder of this tree is: the host hears of items out of a folder that keeps host ids, and
    // no link of the other program's comes along.
    auto* copy = new CKFolder(*received);
    copy->CopyItems(received);
    copy->CopyRecursive(received);
    place_copy(copy, target_item);
    if (CKGallery* gallery = copy->GetRoot()) gallery->SetCurrentFolder(copy, 0);
    doc_.SetCurrentFolder(copy);
  }
  SaveGalleryOrSay(ui_, doc_.GetCurrentGallery(), nullptr);
  doc_.UpdateAllViews(kHintCurrentFolderSet);
  return {1, 0};
}

ItemDrop FolderTree::drop_items(CKFolder* target, CKFolder& dropped, bool control, bool shift) {
  CKFolder* temp = &dropped;
  // The data's own header decides again: it may come from another process, whose drag showed no rules.
  const int effect = ItemDragEffect(*temp, target, control, shift);
  if (effect == 0) return {};
  // The target becomes the current folder even when the data turns out to hold no items.
  if (CKGallery* gallery = doc_.GetCurrentGallery()) gallery->SetCurrentFolder(target, 0);
  doc_.SetCurrentFolder(target);
  CKItemArray* items = temp->GetItemArray();
  if (items->empty()) return {};
  const bool keep_ids = temp->CanMatchTrusty(kTrustKeepHostIds);
  for (CKItem* item : *items) {
    if (keep_ids)
      CallHost(kTwItemCopied, reinterpret_cast<std::uintptr_t>(target), reinterpret_cast<std::intptr_t>(item));
    target->AddItem(item, 1);
  }
  // The count is taken before the array is emptied. Emptying it leaves the target as the only
  // holder of the items; otherwise the temporary folder would still hold them when DropData
  // destroys it.
  const int added = static_cast<int>(items->size());
  items->clear();
  SaveGalleryOrSay(ui_, doc_.GetCurrentGallery(), target);
  doc_.UpdateAllViews(kHintItemsAdded);
  return {effect, added};
}

int FolderTree::DropFiles(TreeItem target_item, const std::vector<std::string>& files) {
  CKFolder* target = tree_.folder_of(target_item);
  if (target == nullptr) return 0;
  // The target is made current before the import, so the host's work on the files already finds it
  // selected. The views are updated afterwards even if no file was accepted.
  if (CKGallery* gallery = doc_.GetCurrentGallery()) gallery->SetCurrentFolder(target, 1);
  doc_.SetCurrentFolder(target);
  const int accepted = ImportDroppedFiles(files, target, ui_);
  doc_.UpdateAllViews(kHintItemsAdded);
  return accepted;
}

}  // namespace treasure
