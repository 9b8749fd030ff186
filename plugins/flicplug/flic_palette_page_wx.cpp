// The wx form of the "Palette" page: a panel with the page's three controls that forwards its events and
// the host's notifications to PalettePage.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "plugins/flicplug/flic_palette_page.h"
#include "plugins/flicplug/flicplug_strings.h"
#include "plugins/vio_support/save_page_handles_wx.h"

namespace flicplug {
namespace {

// Being both the panel and its PalettePageControls, the object hands itself to logic_ and is
// called back through the interface. The three controls are children of the panel and wx destroys
// them with it, so the raw pointers are not deleted here.
class WxPalettePage final : public wxPanel, public PalettePageControls {
 public:
  // PalettePage's constructor only stores the reference, so *this can be passed before the
  // controls exist. PalettePage::init must wait until this constructor is done, as it uses all
  // three.
  WxPalettePage(wxWindow* parent, vio::KvSaveInfo* job)
      : wxPanel(parent, static_cast<int>(kPaletteDialogId)), logic_(job, *this, default_page_services()) {
    const PalettePageTexts& t = palette_page_texts();
    SetName(wxString::FromUTF8(t.caption));
    use_ = new wxCheckBox(this, kIdUseCommonPalette, wxString::FromUTF8(t.use_common_palette));
    choice_ = new wxChoice(this, kIdPaletteChoice);
    load_ = new wxButton(this, kIdLoadPalette, wxString::FromUTF8(t.load));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(choice_, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    row->Add(load_, 0, wxALIGN_CENTER_VERTICAL);
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(use_, 0, wxALL, 8);
    col->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(col);
    // The handlers capture this; they go with the controls, which are destroyed along with the
    // panel.
    use_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { logic_.on_use_common_clicked(); });
    load_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.on_load_clicked(); });
  }

  PalettePage& logic() { return logic_; }

  void centre_on_parent() override {
    // The window to centre is the top-level one around the page, not the panel.
    if (wxWindow* top = wxGetTopLevelParent(this)) top->CentreOnParent();
  }
  void set_choices(const std::vector<std::string>& items) override {
    choice_->Clear();
    for (const auto& s : items) choice_->Append(wxString::FromUTF8(s));
  }
  void add_choice(const std::string& item) override { choice_->Append(wxString::FromUTF8(item)); }
  void remove_choice(int index) override {
    // wx asserts on an index outside the list, so such a call is dropped.
    if (index >= 0 && index < static_cast<int>(choice_->GetCount())) choice_->Delete(static_cast<unsigned>(index));
  }
  int choice_count() const override { return static_cast<int>(choice_->GetCount()); }
  void select_choice(int index) override { choice_->SetSelection(index); }
  int selected_choice() const override { return choice_->GetSelection(); }
  // Setting the value in code sends no wxEVT_CHECKBOX, so PalettePage::init has to enable or
  // disable the other two controls itself.
  void set_checked(bool on) override { use_->SetValue(on); }
  bool checked() const override { return use_->GetValue(); }
  void enable_palette_controls(bool on) override {
    choice_->Enable(on);
    load_->Enable(on);
  }
  // HWND takes a wx window pointer without const, which a const method can give only through the
  // cast.
  HWND window() const override { return const_cast<wxWindow*>(static_cast<const wxWindow*>(this)); }

 private:
  PalettePage logic_;
  wxCheckBox* use_ = nullptr;
  wxChoice* choice_ = nullptr;
  wxButton* load_ = nullptr;
};

}  // namespace

vio::Handle32 palette_page_proc_handle() { return vio_support::save_page_factory<WxPalettePage>(); }
vio::Handle32 palette_page_notify_handle() { return vio_support::save_page_notify<WxPalettePage>(); }

}  // namespace flicplug
