// The wx form of the "Komplex" page: a panel with the page's controls that forwards its events and the
// host's notifications to AdvancedPage, and shows its refusals as message boxes.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <map>

#include "platform/win/edit_limit_wx.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/win_window.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/advanced_page_factory.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "plugins/aviplug/up_down_edit_wx.h"
#include "plugins/vio_support/save_page_handles_wx.h"

namespace aviplug {
namespace {

// The panel is both the window and the control interface its own AdvancedPage calls. Controls are
// looked up by id; if one is absent or of another kind, setters do nothing and getters give false
// or an empty text.
class WxAdvancedPage final : public wxPanel, public AdvancedPageControls {
 public:
  // logic_ receives *this before any control exists and while drive_ is still unset. That works
  // because the AdvancedPage constructor only stores the reference; init() must wait until this
  // constructor is done.
  WxAdvancedPage(wxWindow* parent, vio::KvSaveInfo* job) : wxPanel(parent, int(kAdvancedDialogId)), logic_(job, *this) {
    const PageTexts& t = page_texts();
    SetName(wxString::FromUTF8(t.advanced_caption));
    auto* col = new wxBoxSizer(wxVERTICAL);
    auto* drive_row = new wxBoxSizer(wxHORIZONTAL);
    drive_row->Add(label(kIdTargetDriveLabel, t.target_drive), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    drive_ = new wxChoice(this, kIdTargetDrive);
    drive_row->Add(drive_, 1);
    col->Add(drive_row, 0, wxEXPAND | wxALL, 8);
    auto* rate_row = new wxBoxSizer(wxHORIZONTAL);
    rate_row->Add(check(kIdCheckDataRate, t.check_rate), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The limits match those in check_and_read(), and five characters are enough for 32767. Change
    // both places together.
    number(rate_row, kIdDataRate, kIdDataRateSpin, 50, 32767, 5);
    rate_row->Add(label(kIdDataRateUnit, t.rate_unit), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    rate_row->Add(label(kIdToleranceLabel, t.tolerance), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    number(rate_row, kIdTolerance, kIdToleranceSpin, 0, 99, 2);
    rate_row->Add(label(kIdToleranceUnit, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    col->Add(rate_row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    col->Add(check(kIdInterleave, t.interleave), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    auto* pack_row = new wxBoxSizer(wxHORIZONTAL);
    pack_row->Add(label(kIdPackLabel, t.pack_every), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    number(pack_row, kIdPackAudio, kIdPackSpin, 1, 30, 2);
    pack_row->Add(label(kIdPackUnit, t.frames), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    col->Add(pack_row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    col->Add(check(kIdPadFrame, t.pad_frame), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The panel takes ownership of col, and col owns the rows added to it.
    SetSizerAndFit(col);
    drive_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { logic_.on_drive_selected(); });
    // Check box events travel up from the child to the panel, so one handler serves all three
    // boxes and tells them apart by id.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
      if (e.GetId() == kIdCheckDataRate) logic_.on_check_clicked();
      else if (e.GetId() == kIdInterleave) logic_.on_interleave_clicked();
      else if (e.GetId() == kIdPadFrame) logic_.on_pad_clicked();
    });
  }

  // The way in for init() and notify(), which this class does not call itself.
  AdvancedPage& logic() { return logic_; }

  void set_drive_items(const std::vector<std::string>& items) override {
    drive_->Clear();
    for (const auto& s : items) drive_->Append(wxString::FromUTF8(s));
  }
  // SetSelection sends no choice event, so on_pad_clicked() can switch to custom without running
  // on_drive_selected().
  void select_drive(int index) override { drive_->SetSelection(index); }
  // wxChoice reports -1 when nothing is selected; the logic sees that as 0, the custom drive.
  int selected_drive() const override { return drive_->GetSelection() < 0 ? 0 : drive_->GetSelection(); }
  void set_checked(int id, bool on) override {
    // SetValue sends no check box event. If it did, the padding set by a drive preset would reach
    // on_pad_clicked() and turn the drive back to custom.
    if (auto* c = dynamic_cast<wxCheckBox*>(FindWindow(id))) c->SetValue(on);
  }
  bool checked(int id) const override {
    auto* c = dynamic_cast<wxCheckBox*>(FindWindow(id));
    return c && c->GetValue();
  }
  void enable(int id, bool on) override {
    if (wxWindow* w = FindWindow(id)) w->Enable(on);
  }
  std::string text(int id) const override {
    auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(id));
    return t ? t->GetValue().utf8_string() : std::string();
  }
  void set_number(int id, int value) override {
    if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
      // ChangeValue sends no text event, so the spin button is brought in line explicitly.
      t->ChangeValue(wxString::Format("%d", value));
      sync_up_down(t);
    }
  }
  void refuse(unsigned message, int low, int high, int id, int place) override {
    char text[512];
    // The message string is itself the printf format, with low and high as its arguments. Text
    // beyond 511 bytes is cut.
    std::snprintf(text, sizeof text, string_text(message).c_str(), low, high);
    wxString caption = wxGetTopLevelParent(this) ? wxGetTopLevelParent(this)->GetLabel() : wxString();
    // The request holds bare pointers, so cap and text must live until c32ShowMb has returned.
    std::string cap = caption.utf8_string();
    C32MbRequest q;
    q.owner = static_cast<wxWindow*>(this);
    q.caption = cap.c_str();
    q.style = MB_OK | MB_ICONEXCLAMATION;
    q.text = text;
    q.module = kModuleOptions;
    // Splits the place into hundreds and remainder: 302 becomes step 3, point 2.
    q.step = place / 100;
    q.point = place % 100;
    c32ShowMb(&q);
    c32ResetDLLErrInfo();
    if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
      t->SetFocus();
      // With the refused value selected, typing replaces it.
      t->SelectAll();
    }
  }

 private:
  // Children created with this as parent are deleted by the panel, so nothing here frees them.
  wxStaticText* label(int id, const char* text) { return new wxStaticText(this, id, wxString::FromUTF8(text)); }
  wxCheckBox* check(int id, const char* text) { return new wxCheckBox(this, id, wxString::FromUTF8(text)); }
  // chars sets both the width and the typing limit: 5 gives 12 * 5 + 16 = 76 pixels. low and high
  // go only to the spin button; typed numbers are checked later, in check_and_read(). The edit
  // must exist before attach_up_down() can join the two.
  void number(wxBoxSizer* row, int edit_id, int spin_id, int low, int high, int chars) {
    auto* edit = new wxTextCtrl(this, edit_id, "", wxDefaultPosition, wxSize(12 * chars + 16, -1));
    platform::win::LimitEdit(*edit, platform::win::CharacterLimit(static_cast<std::size_t>(chars)));
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(attach_up_down(this, edit, spin_id, low, high), 0, wxALIGN_CENTER_VERTICAL);
  }

  AdvancedPage logic_;
  wxChoice* drive_ = nullptr;
};

}  // namespace

// The headless file defines the same functions returning 0, so a build links one file or the
// other.
vio::Handle32 advanced_page_proc_handle() { return vio_support::save_page_factory<WxAdvancedPage>(); }
vio::Handle32 advanced_page_notify_handle() { return vio_support::save_page_notify<WxAdvancedPage>(); }

}  // namespace aviplug
