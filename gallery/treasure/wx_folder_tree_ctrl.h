// The folder tree pane: a wxTreeCtrl that implements TreeControl for FolderTree and forwards selection,
// label editing, the folder menu, the Delete key and drops of gallery items to it.
#pragma once

#include <functional>
#include <memory>

#include "gallery/treasure/folder_tree.h"
#include "gallery/treasure/wx_tree_control.h"

namespace treasure {

class FolderTreeCtrl : public WxTreeControl {
 public:
  FolderTreeCtrl(wxWindow* parent, CKGalleryDoc& doc, UiServices& ui);
  ~FolderTreeCtrl() override;

  FolderTree& tree() { return *logic_; }
  // Runs when a folder command wants the item view to do something (preferences and the like).
  std::function<void(int command)> forward_command;

 private:
  void OnSelChanged(wxTreeEvent&);
  void OnBeginLabelEdit(wxTreeEvent&);
  void OnEndLabelEdit(wxTreeEvent&);
  void OnRightClick(wxTreeEvent&);
  void OnKeyDown(wxTreeEvent&);
  void OnMenu(wxCommandEvent&);
  void ShowFolderMenu(CKFolder* folder);
  void SaveFolder();
  void LoadFolder();
  void OnBeginDrag(wxTreeEvent&);
  void OnEndDrag(wxTreeEvent&);
  TreeItem dragged_ = 0;
  bool right_drag_ = false;

  std::unique_ptr<FolderTree> logic_;
  UiServices* ui_ = nullptr;
};

}  // namespace treasure
