// A wxTreeCtrl as the TreeControl of the folder logic: items carry their folder, images are the folder
// pictures. The folder tree pane and the add-to-library dialog use it.
#pragma once

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include "gallery/treasure/folder_tree.h"

namespace treasure {

class WxTreeControl : public wxTreeCtrl, public TreeControl {
 public:
  WxTreeControl(wxWindow* parent, wxWindowID id, long style);

  void delete_all() override { DeleteAllItems(); }
  TreeItem insert(TreeItem parent, const std::string& text, int image, CKFolder* folder) override;
  void remove(TreeItem item) override;
  void select(TreeItem item) override;
  TreeItem selected() override;
  TreeItem parent_of(TreeItem item) override;
  CKFolder* folder_of(TreeItem item) override;
  void set_text(TreeItem item, const std::string& text) override;
  void edit_label(TreeItem item) override;
  // A folder's name is edited in an edit of the window's text length.
  wxTextCtrl* EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass = wxCLASSINFO(wxTextCtrl)) override;

  static wxTreeItemId id_of(TreeItem item) { return wxTreeItemId(reinterpret_cast<void*>(item)); }
  static TreeItem item_of(const wxTreeItemId& id) { return reinterpret_cast<TreeItem>(id.GetID()); }

 private:
  void fit_horizontal_scroll_bar(int width);
  int wide_policy_ = 0;  // the horizontal bar's policy while the tree is wide enough for it
  wxImageList images_;
};

}  // namespace treasure
