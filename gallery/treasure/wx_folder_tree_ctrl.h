// The folder tree pane: a wxTreeCtrl that implements TreeControl for FolderTree and forwards selection,
// label editing, the folder menu, the Delete key and drops of gallery items to it.
#pragma once

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <memory>

#include "gallery/treasure/folder_tree.h"

namespace treasure {

class FolderTreeCtrl : public wxTreeCtrl, public TreeControl {
 public:
  FolderTreeCtrl(wxWindow* parent, CKGalleryDoc& doc, UiServices& ui);
  ~FolderTreeCtrl() override;

  FolderTree& tree() { return *logic_; }
  // Runs when a folder command wants the item view to do something (preferences and the like).
  std::function<void(int command)> forward_command;

  // TreeControl
  void delete_all() override { DeleteAllItems(); }
  TreeItem insert(TreeItem parent, const std::string& text, int image, CKFolder* folder) override;
  void remove(TreeItem item) override;
  void select(TreeItem item) override;
  TreeItem selected() override;
  TreeItem parent_of(TreeItem item) override;
  CKFolder* folder_of(TreeItem item) override;
  void set_text(TreeItem item, const std::string& text) override;
  void edit_label(TreeItem item) override;

 private:
  void OnSelChanged(wxTreeEvent&);
  void OnBeginLabelEdit(wxTreeEvent&);
  void OnEndLabelEdit(wxTreeEvent&);
  void OnRightClick(wxTreeEvent&);
  void OnKeyDown(wxTreeEvent&);
  void OnMenu(wxCommandEvent&);
  void ShowFolderMenu(CKFolder* folder);

  std::unique_ptr<FolderTree> logic_;
  wxImageList images_;
  bool filling_ = false;
};

}  // namespace treasure
