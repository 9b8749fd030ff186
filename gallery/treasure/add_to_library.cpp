/*
 * Lets the user put a host's items into a folder of one gallery. A model fills a tree control from
 * the gallery's folders, keeps the selected folder as the choice only while it may take the items,
 * and carries out folder commands, saving after each. AddItemsThroughDialog builds the model,
 * hands it to a runner, then either moves the items into the chosen folder or deletes them. A
 * running model is also reachable through a file-level pointer, so an announcement about a
 * rewritten file can make it reload and refill its tree.
 */
#include "gallery/treasure/add_to_library.h"

#include "gallery/treasure/host_calls.h"
#include "gallery/treasure/item_painter.h"
#include "gallery/treasure/stored_text.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/tw_settings.h"
#include "platform/core/windows_1252.h"

namespace treasure {

namespace {

// The adopt mask for folders created below a library-related folder; elsewhere a new folder gets
// all bits set.
constexpr DWORD kLibraryFolderAdopt = 0x387F;
// A single slot, not owned: a newly built model takes it over, and a model clears it on
// destruction only if it still holds it.
AddToLibraryModel* g_running = nullptr;

// Climbs from `of` through its parents, so the cost is the depth of the tree; a null `of` answers
// false.
bool is_ancestor_or_self(CKFolder* folder, CKFolder* of) {
  for (CKFolder* f = of; f != nullptr; f = f->GetParent())
    if (f == folder) return true;
  return false;
}

// An empty prefix answers false, although every string would formally start with it.
bool starts_with_nocase(const std::string& s, const std::string& prefix) {
  return !prefix.empty() && platform::core::cp1252_fold_case(s).starts_with(platform::core::cp1252_fold_case(prefix));
}

}  // namespace

std::string StripMagicDir(const std::string& file_name) {
  const TwSettings& s = tw_settings();
  if (s.magic && starts_with_nocase(file_name, s.magic_dir)) return file_name.substr(s.magic_dir.size());
  return file_name;
}

AddToLibraryModel::AddToLibraryModel(CKGallery* gallery, std::vector<CKItem*> items, CKFolder* source,
                                     TreeControl& tree, UiServices& ui)
    : gallery_(gallery), items_(std::move(items)), source_(source), tree_(tree), ui_(ui) {
  g_running = this;
  if (!items_.empty()) {
    // Read from items_, because the parameter has already been moved from. The first item supplies
    // the starting texts even when there are several.
    name = items_.front()->GetItemName();
    annotation = items_.front()->GetAnnotation();
  }
}

AddToLibraryModel::~AddToLibraryModel() {
  if (g_running == this) g_running = nullptr;
}

// A message sent by this very gallery object is ignored, so the dialog's own saves do not trigger
// a reload. Pointers to folders are dropped before Reload, and Fill then works out a new choice.
bool AddToLibraryModel::FileUpdated(const std::string& path, std::intptr_t sender) {
  if (gallery_ == nullptr || sender == reinterpret_cast<std::intptr_t>(gallery_) || !gallery_->IsFileInUse(path))
    return false;
  // What the reload takes away must not be pointed at afterwards.
  if (source_ != nullptr && source_->GetRoot() == gallery_) source_ = nullptr;
  CKGalleryDoc* doc = gallery::g_pGalleryDoc;
  if (doc != nullptr && doc->GetCurrentFolder() != nullptr && doc->GetCurrentFolder()->GetRoot() == gallery_)
    doc->SetCurrentFolder(nullptr);
  chosen_ = nullptr;
  gallery_->Reload(gallery_->GetLinkPath());
  gallery_->SetCurrentFolderNull();
  Fill();
  return true;
}

// `value` carries the sender's gallery pointer as a number, which FileUpdated compares with its
// own. With no dialog running the message is dropped.
void AnnouncementArrived(const std::string& name, const std::string& path, std::int64_t value) {
  if (g_running != nullptr && name == kFileUpdateMessage)
    g_running->FileUpdated(path, static_cast<std::intptr_t>(value));
}

void PaintLibraryPicture(CKItem* item, DrawSurface& dc, const Rect& area) {
  int w = 0, h = 0;
  if (item != nullptr && dib_size({item->GetCache(), item->GetCacheSize()}, w, h)) {
    const Rect inner = area.inflated(-8);
    // Half the spare room goes on each side: 120 wide inside and a picture of 96 gives a left
    // margin of 12. A picture larger than the inner area gets a negative margin and reaches beyond
    // it, as nothing here scales it.
    Rect pic{inner.left + (inner.width() - w) / 2, inner.top + (inner.height() - h) / 2, 0, 0};
    pic.right = pic.left + w;
    pic.bottom = pic.top + h;
    dc.stretch_dib({item->GetCache(), item->GetCacheSize()}, pic);
    dc.frame_3d(pic.inflated(2), dc.system_colour(SysColour::Shadow), dc.system_colour(SysColour::Highlight));
  }
  DrawCutCornerFrame(dc, area, dc.system_colour(SysColour::Highlight), dc.system_colour(SysColour::Shadow));
}

// The first item's type stands for the whole list when folders are tested; an empty list gives 0.
DWORD AddToLibraryModel::item_type() const { return items_.empty() ? 0 : items_.front()->GetItemType(); }

// Walks depth first, inserting a folder before its subfolders because they need its tree item as
// parent. `found` is shared by the whole recursion and stays untouched when the target is not met.
void AddToLibraryModel::fill(TreeItem parent, CKFolder* folder, CKFolder* target, TreeItem& found) {
  for (CKFolder* sub : *folder->GetFolderList()) {
    TreeItem item =
        tree_.insert(parent, sub->GetFolderName(), IsReadOnlyFolder(sub) ? kImageReadOnly : kImageFolder, sub);
    if (sub == target) found = item;
    fill(item, sub, target, found);
  }
}

void AddToLibraryModel::Fill() {
  if (gallery_ == nullptr) return;
  tree_.delete_all();
  TreeItem root = tree_.insert(0, gallery_->GetFolderName(), kImageRoot, gallery_);
  CKFolder* target = gallery_->GetCurrentFolder();
  // A current folder that refuses additions gives way to the first one that accepts them. If there
  // is none, it stays the target, is selected, and SelectionChanged then leaves no choice.
  if (target == nullptr || !target->CanMatchTrusty(kTrustAddItems)) {
    if (CKFolder* first = gallery_->GetFirstCanAddItemFolder()) target = first;
  }
  // The walk below visits subfolders only, so the root has to be matched here.
  TreeItem found = target == gallery_ ? root : 0;
  fill(root, gallery_, target, found);
  tree_.select(found != 0 ? found : root);
  SelectionChanged();
}

// The one place that sets a non-null chosen_: the folder must adopt the item type and also allow
// additions. Anything that moves the selection has to end up here, or chosen_ goes stale.
bool AddToLibraryModel::SelectionChanged() {
  CKFolder* f = tree_.folder_of(tree_.selected());
  chosen_ = f != nullptr && f->CanMatchAdopt(item_type()) && f->CanMatchTrusty(kTrustAddItems) ? f : nullptr;
  return chosen_ != nullptr;
}

// Delete is also refused for source_ and the folders above it, so source_ cannot be left pointing
// at a deleted folder. With source_ at A/B, both A and B are refused but A/C is not. Unknown
// commands answer false.
bool AddToLibraryModel::MenuEnabled(int command, CKFolder* f) const {
  if (f == nullptr) return false;
  switch (command) {
    case kDlgCreate: return f->CanMatchTrusty(kTrustCreateFolders);
    case kDlgRename: return f->CanMatchTrusty(kTrustRename);
    case kDlgDelete: return f->CanMatchTrusty(kTrustDeleteFolder) && !is_ancestor_or_self(f, source_);
  }
  return false;
}

bool AddToLibraryModel::Command(int command) {
  const TreeItem current = tree_.selected();
  CKFolder* f = tree_.folder_of(current);
  // Tested again here because the Delete key reaches this method without passing through the menu.
  if (!MenuEnabled(command, f)) return false;
  switch (command) {
    case kDlgCreate: {
      auto* folder =
          new CKFolder(text::kNewFolder, kTrustUserFolder, LibraryRelated(f) ? kLibraryFolderAdopt : 0xFFFFFFFF, 0);
      f->AddFolder(folder, 1);
      // Named only after it has been attached, and before the host and the tree are given it, so
      // both see the final name.
      folder->GetFolderName() = UniqueFolderName(*folder);
      CallHost(kTwFolderCreated, reinterpret_cast<std::uintptr_t>(f), reinterpret_cast<std::intptr_t>(folder));
      TreeItem item = tree_.insert(current, folder->GetFolderName(), kImageFolder, folder);
      tree_.select(item);
      tree_.edit_label(item);
      break;
    }
    case kDlgRename: tree_.edit_label(current); break;
    case kDlgDelete: {
      const TreeItem parent = tree_.parent_of(current);
      // The gallery's root has no parent and cannot be deleted.
      if (f->GetParent() == nullptr || parent == 0) return false;
      if (BracketedBox(ui_, text::kDeleteFolder, BoxKind::OkCancel) != BoxAnswer::Ok) return false;
      // The folder is unhooked and the open document stops showing it before it is freed.
      f->RemoveSubFolder();
      f->DetachParent();
      if (gallery::g_pGalleryDoc != nullptr && gallery::g_pGalleryDoc->GetCurrentFolder() == f)
        gallery::g_pGalleryDoc->SetCurrentFolder(nullptr);
      delete f;
      gallery_->SetCurrentFolderNull();
      tree_.remove(current);
      tree_.select(parent);
      break;
    }
  }
  SaveGalleryOrSay(ui_, gallery_, nullptr);
  changed_ = true;
  // Create and delete move the selection, and chosen_ may still hold the folder just deleted.
  SelectionChanged();
  return true;
}

// Answering false leaves the folder's name as it was, and the dialog reopens the edit box. An
// accepted name is written to the folder, then the tree, and saved at once.
bool AddToLibraryModel::EndLabelEdit(TreeItem item, const std::string& text) {
  CKFolder* f = tree_.folder_of(item);
  if (f == nullptr || !AcceptFolderName(ui_, *f, text)) return false;
  f->GetFolderName() = text;
  tree_.set_text(item, text);
  SaveGalleryOrSay(ui_, gallery_, nullptr);
  changed_ = true;
  return true;
}

bool AddToLibraryModel::AcceptTexts(const std::string& typed_name, const std::string& typed_annotation) {
  return AcceptStoredText(ui_, typed_name) && AcceptStoredText(ui_, typed_annotation);
}

int AddItemsThroughDialog(CKGallery* gallery, CKFolder* folder, std::vector<CKItem*> items, const char* path,
                          bool make_current, const char* caption, AddToLibraryRunner& runner, UiServices& ui,
                          bool broadcast, const std::function<std::string(const std::string&)>& describe) {
  if (path != nullptr) gallery->SetCurrentFolderByPath(path);
  // The model gets a copy of the list, while this function keeps its own to add or delete the
  // items afterwards.
  AddToLibraryModel model(gallery, items, folder, runner.tree(), ui);
  const int answer = runner.run(model, caption != nullptr ? caption : "");
  auto save = [&](CKGallery* g) {
    ReportedSave(ui, [&] {
      if (broadcast) gallery::SaveGalleryAndBroadcast(g, nullptr);
      else gallery::SaveGalleryAndNotify(g, nullptr);
    });
  };
  // OK without an allowed folder counts as a refusal and answers 0. Folder changes made in the
  // dialog are still saved, since they stand whatever happens to the items.
  if (answer != 1 || model.chosen() == nullptr) {
    if (model.changed()) {
      save(gallery);
      if (!broadcast && gallery::g_pGalleryDoc) gallery::g_pGalleryDoc->UpdateAllViews(kHintRedraw);
    }
    for (CKItem* item : items) delete item;
    return answer == 1 ? 0 : answer;
  }
  CKFolder* target = model.chosen();
  for (CKItem* item : items) {
    item->TryLoadBB();
    // Each item receives the same name and annotation, so with several items the typed texts
    // replace them all.
    item->GetItemName() = model.name;
    item->GetAnnotation() = model.annotation;
    if (item->GetItemType() == kFileItemType) {
      // One item gets its description from the full name; several from the name without the prefix.
      if (!broadcast && describe && item->GetDescription().empty())
        item->GetDescription() = describe(item->GetFileName());
      item->GetFileName() = StripMagicDir(item->GetFileName());
      if (broadcast && describe && item->GetDescription().empty())
        item->GetDescription() = describe(item->GetFileName());
    }
    item->SetModified(1);
    target->AddItem(item, 1);
  }
  if (make_current) {
    // Without make_current, a gallery that is currently open has its document's current folder
    // cleared instead.
    gallery->SetCurrentFolder(target, 1);
  } else if (gallery::IsCurrentOpenGallery(gallery) && gallery::g_pGalleryDoc) {
    gallery::g_pGalleryDoc->SetCurrentFolder(nullptr);
  }
  CKFolder* file_root = target->GetFileRoot();
  // With broadcast, the gallery at the root of the target's own file is saved, which may differ
  // from the one passed in. The cast depends on the IsGallery test before it.
  save(broadcast && file_root != nullptr && file_root->IsGallery() ? static_cast<CKGallery*>(file_root) : gallery);
  if (!broadcast && gallery::g_pGalleryDoc) gallery::g_pGalleryDoc->UpdateAllViews(kHintRedraw);
  return 1;
}

}  // namespace treasure
