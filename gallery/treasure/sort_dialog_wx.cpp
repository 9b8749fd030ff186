/*
 * Turns key ids into names for a drag list and the reordered names back into ids. The constructor
 * builds the list and the buttons; result() reads the list as it stands at the call, so it needs
 * the dialog still alive.
 */
#include "gallery/treasure/sort_dialog_wx.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gallery/treasure/drag_list_box_wx.h"
#include "gallery/treasure/help_button_wx.h"
#include "gallery/treasure/sort_list.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/ui_services.h"
#include "platform/win/dialog_frame_wx.h"

namespace treasure {

CSortDlg::CSortDlg(wxWindow* owner, const std::vector<int>& order, std::vector<std::string> key_names)
    : wxDialog(owner, kSortDialogId, wxString::FromUTF8(text::kSortCaption)), key_names_(std::move(key_names)) {
  std::vector<std::string> entries;
  // An id without a name is left out and the later ones move up: with three names, order {2, 9, 0}
  // lists names 2 and 0. The member key_names_ is read because the parameter has been moved from.
  for (int id : order)
    if (id >= 0 && static_cast<std::size_t>(id) < key_names_.size())
      entries.push_back(key_names_[static_cast<std::size_t>(id)]);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text::kSortLabel)), 0, wxBOTTOM, 4);
  list_ = new DragListBox(this, kSortKeyList, entries);
  left->Add(list_, 1, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(this, wxID_OK, text::kOkButton), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, text::kCancelButton), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(HelpButton(this, kHelpSort), 0, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 1, wxEXPAND | wxALL, 8);
  row->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
  platform::win::SetDefaultPushButton(*this, wxID_OK);
  SetSizerAndFit(row);
  SetEscapeId(wxID_CANCEL);
  // Centring comes after the fit, which sets the size it works from.
  CentreOnParent();
}

std::vector<int> CSortDlg::result() const { return SortKeysFromList(list_->entries(), key_names_); }

}  // namespace treasure
