// CSortDlg (template 3881): the sort keys' names in a list the user reorders by dragging; when the
// dialog goes, the order becomes key ids (sort_list.h), one per list position.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

namespace treasure {

class DragListBox;

constexpr int kSortDialogId = 3881, kSortKeyList = 1004;

class CSortDlg : public wxDialog {
 public:
  // `order`: the key ids in the order to list them; `key_names`: every key's name by id.
  CSortDlg(wxWindow* owner, const std::vector<int>& order, std::vector<std::string> key_names);
  DragListBox* list() const { return list_; }
  // The key ids in the order the user left the list, once the dialog has ended.
  std::vector<int> result() const;

 private:
  DragListBox* list_ = nullptr;
  std::vector<std::string> key_names_;
};

}  // namespace treasure
