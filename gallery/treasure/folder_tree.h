// The folder tree's logic (the Treasure window's left pane): filling the tree from the current gallery,
// choosing the current folder, and the folder commands (create, rename in place, delete, copy to and paste
// from the copy file, folder moves and copies, drops of gallery items). The wx tree control implements
// TreeControl; tests use a fake one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gallery/store/ck_gallery_doc.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/ui_services.h"

namespace treasure {

using TreeItem = std::intptr_t;  // 0: none
constexpr int kImageRoot = 0, kImageReadOnly = 2, kImageFolder = 4;

class TreeControl {
 public:
  virtual ~TreeControl() = default;
  virtual void delete_all() = 0;
  // Appends a child (parent 0: a root item); the selected image is image + 1.
  virtual TreeItem insert(TreeItem parent, const std::string& text, int image, CKFolder* folder) = 0;
  virtual void remove(TreeItem item) = 0;
  virtual void select(TreeItem item) = 0;
  virtual TreeItem selected() = 0;
  virtual TreeItem parent_of(TreeItem item) = 0;
  virtual CKFolder* folder_of(TreeItem item) = 0;
  virtual void set_text(TreeItem item, const std::string& text) = 0;
  virtual void edit_label(TreeItem item) = 0;
};

// The folder at `path` (as GenerateFolderPath2 writes it; empty for the root) of `gallery`, while the
// document still holds that gallery: what a drag source finds again after the drag's loop, in which
// another process's announcement may have reloaded the gallery. Null when it is gone.
CKFolder* FolderStillThere(CKGalleryDoc& doc, CKGallery* gallery, const std::string& path);

// A name for `folder` that its siblings do not use: the name itself, else the base followed by 1, 2, ...
std::string UniqueFolderName(CKFolder& folder);
bool IsReadOnlyFolder(CKFolder* folder);
// Whether a folder menu entry is enabled for `folder`.
bool FolderMenuEnabled(int command, CKFolder* folder);

// Whether an entry of the right-drag drop menu (3853) is offered for dragging `source` onto `target`.
bool DropMenuEnabled(int command, CKFolder* source, CKFolder* target);
// The drop effect of dragging folder `source` over `target` with the left button: 0 none, 1 copy, 2 move.
int FolderDragEffect(CKFolder* source, CKFolder* target, bool control, bool shift);

// The drop effect of gallery items over `target`, `header` being the dragged data's folder header (the
// source's name, item types and rights): none for another program's items or types the target does not
// adopt; a move only when the source may delete them; none when the target takes no items.
int ItemDragEffect(CKFolder& header, CKFolder* target, bool control, bool shift);

struct ItemDrop {
  int effect = 0;  // 0 refused, 1 copy, 2 move
  int added = 0;
};

// A saved or opened file name completed with the chosen filter's extension (from the pattern's first
// dot) unless the pattern is ".*" or the name already ends with it.
std::string AppendFilterExtension(const std::string& path, const std::string& pattern);
// Reads a gallery file's header for the gallery file dialog: its subject and description, and whether
// `fit` (when given) adopts the file's item types. False for a missing, read-only or unreadable file.
bool ReadGalleryHeader(const std::string& path, CKFolder* fit, std::string& subject, std::string& description);

class FolderTree : public GalleryView {
 public:
  FolderTree(CKGalleryDoc& doc, TreeControl& tree, UiServices& ui);
  ~FolderTree() override;
  FolderTree(const FolderTree&) = delete;
  FolderTree& operator=(const FolderTree&) = delete;

  void OnUpdate(long hint, std::intptr_t info) override;
  void RebuildTree();
  void OnSelChanged();
  TreeItem current() const { return current_; }
  void set_current(TreeItem item) { current_ = item; }
  void set_no_sel_change(bool on) { no_sel_change_ = on; }

  // Runs a folder command on the caret item (see FolderCommand); answers whether anything happened.
  bool OnFolderCommand(int command);
  bool CreateNewFolder();
  bool BeginLabelEdit(TreeItem item);
  // False when the name is refused (the caller reopens the editing).
  bool EndLabelEdit(TreeItem item, const std::string& text);
  bool CopyFolder();
  bool PasteFolder();
  // A folder drag inside the tree: copy or move `dragged` onto `target` (32782..32785).
  bool MoveOrCopyFolder(int command, TreeItem dragged, TreeItem target);
  // The selected folder written as a gallery file of its own (command 32789 after the dialog).
  bool SaveFolderAs(const std::string& path, const std::string& subject, const std::string& description);
  // A gallery file loaded as a sub-folder of the selected folder (command 32790 after the dialog).
  bool LoadFolderFrom(const std::string& path);
  // Gallery data dropped in the internal form onto `target`. Items join it under the rules of
  // ItemDragEffect, and the target becomes the current folder. A folder (dragged from another process's
  // tree) is copied into it as the tree copies its own folders, under the rules of FolderDragEffect but
  // never moved: its source cannot see what the drop did. The copy becomes the current folder.
  ItemDrop DropData(TreeItem target, std::span<const std::uint8_t> internal_form, bool control, bool shift);
  // Files dropped onto `target`, offered to the host one by one; answers how many it took.
  int DropFiles(TreeItem target, const std::vector<std::string>& files);

 private:
  void fill(TreeItem parent, CKFolder* folder, CKFolder* current, TreeItem& found);
  // A copy of a folder put into the folder of `target_item`: the target's rights, a name its new siblings
  // do not use (said in a box), its tree item and storages; it becomes the caret item.
  TreeItem place_copy(CKFolder* copy, TreeItem target_item);
  ItemDrop drop_items(CKFolder* target, CKFolder& dropped, bool control, bool shift);
  ItemDrop drop_folders(TreeItem target_item, CKFolder& dropped, bool control, bool shift);
  void rename_box(const char* text, const std::string& old_name, const std::string& new_name);
  void set_attributes_for(CKFolder* copy, CKFolder* target);
  bool is_under(TreeItem item, TreeItem ancestor);

  CKGalleryDoc& doc_;
  TreeControl& tree_;
  UiServices& ui_;
  TreeItem current_ = 0;
  bool no_sel_change_ = false;
};

}  // namespace treasure
