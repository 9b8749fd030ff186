// The folder tree pane: a wxTreeCtrl that implements TreeControl for FolderTree and forwards selection,
// label editing, the folder menu, the Delete key and drops of gallery items to it.
#pragma once

#include <functional>
#include <memory>

#include "gallery/treasure/folder_tree.h"
#include "gallery/treasure/tree_control_wx.h"

namespace treasure {

class FolderTreeCtrl : public WxTreeControl {
 public:
  FolderTreeCtrl(wxWindow* parent, CKGalleryDoc& doc, UiServices& ui);
  ~FolderTreeCtrl() override;

  FolderTree& tree() { return *logic_; }
  // Runs when a folder command wants the item view to do something (preferences and the like).
  std::function<void(int command)> forward_command;
  // After a drop onto a folder that became current: the item view selects its last n items.
  std::function<void(int n)> select_new_items;
  // Command 3801: the global menu (3855) at the cursor.
  void ShowGlobalMenu();
  // The folder-path query: the folder under the pointer (not under the query's point) is selected and
  // its path written; 0 and no selection when the pointer is over no folder.
  int FolderPathQuery(char* buffer);

 private:
  class DropTarget;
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
