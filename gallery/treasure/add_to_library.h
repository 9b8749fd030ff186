// The add-to-library dialog's logic: the folder tree of one gallery with the folder that will receive the
// host's items preselected, the rule for which folders may take them, the folder housekeeping the dialog
// offers (create, rename, delete), and adding the items once the user chose. The wx dialog shows it; the
// exported AddItemToTW, AddItemsToLibrary and GetTargetPath run it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gallery/store/ck_gallery_doc.h"
#include "gallery/treasure/draw_surface.h"
#include "gallery/treasure/folder_tree.h"
#include "gallery/treasure/ui_services.h"

namespace treasure {

// The dialog's folder commands are the folder menu's.
constexpr int kDlgCreate = kCmdCreate, kDlgRename = kCmdRename, kDlgDelete = kCmdDelete;

class AddToLibraryModel {
 public:
  AddToLibraryModel(CKGallery* gallery, std::vector<CKItem*> items, CKFolder* source, TreeControl& tree,
                    UiServices& ui);
  ~AddToLibraryModel();
  AddToLibraryModel(const AddToLibraryModel&) = delete;
  AddToLibraryModel& operator=(const AddToLibraryModel&) = delete;

  // Fills the tree and selects the target folder.
  void Fill();
  // The tree's selection changed: answers whether OK is enabled.
  bool SelectionChanged();
  CKFolder* chosen() const { return chosen_; }
  CKItem* first_item() const { return items_.empty() ? nullptr : items_.front(); }
  bool changed() const { return changed_; }
  bool MenuEnabled(int command, CKFolder* folder) const;
  bool Command(int command);
  bool EndLabelEdit(TreeItem item, const std::string& text);
  // OK: whether the typed name and annotation can be stored (a box names what cannot).
  bool AcceptTexts(const std::string& typed_name, const std::string& typed_annotation);
  // Another gallery object wrote `path`: when the dialog's gallery uses that file, it is read again and
  // the tree filled anew. Answers whether it was.
  bool FileUpdated(const std::string& path, std::intptr_t sender);

  std::string name, annotation;

 private:
  void fill(TreeItem parent, CKFolder* folder, CKFolder* target, TreeItem& found);
  DWORD item_type() const;

  CKGallery* gallery_;
  std::vector<CKItem*> items_;
  CKFolder* source_;
  TreeControl& tree_;
  UiServices& ui_;
  CKFolder* chosen_ = nullptr;
  bool changed_ = false;
};

// Runs the dialog modally: 1 for OK (the model then holds the choice), anything else for Cancel.
class AddToLibraryRunner {
 public:
  virtual ~AddToLibraryRunner() = default;
  virtual int run(AddToLibraryModel& model, const std::string& caption) = 0;
  virtual TreeControl& tree() = 0;
};

// AddItemToTW on a gallery object: the items belong to the library from the call on (added on OK,
// deleted otherwise). `broadcast` is the form for several items (saved with the announcement to other
// processes); `describe` makes a file item's empty description. Answers the dialog's answer.
int AddItemsThroughDialog(CKGallery* gallery, CKFolder* folder, std::vector<CKItem*> items, const char* path,
                          bool make_current, const char* caption, AddToLibraryRunner& runner, UiServices& ui,
                          bool broadcast, const std::function<std::string(const std::string&)>& describe = {});
// The file name with the MagicDir prefix cut when the Magic setting is on.
std::string StripMagicDir(const std::string& file_name);

// An announcement of another process reaching the add-to-library dialog while one runs.
void AnnouncementArrived(const std::string& name, const std::string& path, std::int64_t value);

// The dialog's picture: the thumbnail at its own size centred in `area` shrunk by 8, framed sunken
// 2 pixels outside, and the whole area in the raised border with cut corners.
void PaintLibraryPicture(CKItem* item, DrawSurface& dc, const Rect& area);

}  // namespace treasure
