// The folder tree pane: a wxTreeCtrl that implements TreeControl for FolderTree and forwards selection,
// label editing, the folder menu, the Delete key and drops of gallery items and folders to it. Folders are
// dragged with the toolkit's drag, so that another program's tree can take them.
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
  void OnRightUp(wxMouseEvent&);
  void OnKeyDown(wxTreeEvent&);
  void OnMenu(wxCommandEvent&);
  void ShowFolderMenu(CKFolder* folder);
  void SaveFolder();
  void LoadFolder();
  // A folder of this tree dropped on it: where, and the effect the drag showed there.
  struct FolderDrop {
    TreeItem target = 0;
    int effect = 0;
  };
  void OnBeginDrag(wxTreeEvent&);
  // After the drag: the drop menu (right drag) or the copy or move the drag showed.
  void DropFolder(TreeItem source, const FolderDrop& drop);
  CKGalleryDoc& doc_;
  TreeItem dragged_ = 0;  // the folder being dragged, while it is
  bool right_drag_ = false;
  FolderDrop folder_drop_;
  TreeItem right_pressed_ = 0;  // the folder a right press was on, until its release

  std::unique_ptr<FolderTree> logic_;
  UiServices* ui_ = nullptr;
};

}  // namespace treasure
