// CFindItemDlg (template 3882): the modeless find dialog of the item pane, find only. It reports "&Suivant"
// with the text and direction, and its closing (Annuler, Esc or the close box); the owner destroys it.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxRadioButton;
class wxTextCtrl;

namespace treasure {

constexpr int kFindDialogId = 3882, kFindText = 1152, kFindUp = 1056, kFindDown = 1057;

class CFindItemDlg : public wxDialog {
 public:
  using FindNext = std::function<void(const std::string& text, bool down)>;
  CFindItemDlg(wxWindow* owner, FindNext find_next, std::function<void()> closing);
  std::string text() const;
  bool down() const;

 private:
  void UpdateFindButton();

  wxTextCtrl* text_ = nullptr;
  wxRadioButton* up_ = nullptr;
  wxRadioButton* down_ = nullptr;
  FindNext find_next_;
  std::function<void()> closing_;
};

}  // namespace treasure
