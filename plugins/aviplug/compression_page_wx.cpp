// The wx form of the "Komprimierung" pages (dialogs 193 and 194): a panel with the page's controls that
// forwards its events and the host's notifications to CompressionPage.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>

#include "palette/pal_api.h"
#include "platform/win/k32comm/k32comm.h"
#include "plugins/aviplug/advanced_page_factory.h"
#include "plugins/aviplug/audio_format_chooser.h"
#include "plugins/aviplug/choice_controls_wx.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "plugins/aviplug/compression_page.h"
#include "plugins/aviplug/compression_preview_wx.h"
#include "plugins/aviplug/up_down_edit_wx.h"
#include "plugins/vio_support/save_page_handles_wx.h"

namespace aviplug {
namespace {

// Is both the panel and the control interface that its logic_ calls back, so control goes from a
// wx event into CompressionPage and returns through the overrides below. They look controls up by
// id at each call; an id the lite page lacks, such as kIdLoadPal, is passed over or read as a
// neutral value.
class WxCompressionPage final : public wxPanel, public CompressionPageControls {
 public:
  // logic_ gets *this before any child exists, which holds because its constructor only stores the
  // reference. The lists are still empty at the end; CompressionPage::init fills them and needs
  // the controls to exist.
  WxCompressionPage(wxWindow* parent, vio::KvSaveInfo* job, bool lite)
      : wxPanel(parent, int(lite ? kCompressionLiteDialogId : kCompressionDialogId)),
        logic_(job, *this, lite),
        job_(job) {
    const PageTexts& t = page_texts();
    SetName(wxString::FromUTF8(t.compression_caption));
    auto* grid = new wxFlexGridSizer(3, 6, 6);
    grid->AddGrowableCol(1);
    // Fills exactly three cells, with a spacer when there is no third control. The grid places
    // items in order, so a missing cell would shift the rows after it.
    auto add_row = [&](int label_id, const char* label, wxWindow* control, wxWindow* extra) {
      grid->Add(new wxStaticText(this, label_id, wxString::FromUTF8(label)), 0, wxALIGN_CENTER_VERTICAL);
      grid->Add(control, 1, wxEXPAND);
      if (extra) grid->Add(extra, 0, wxALIGN_CENTER_VERTICAL);
      else grid->AddSpacer(0);
    };
    add_row(kIdCompressorLabel, t.compressor, new wxChoice(this, kIdCompressor),
            new wxButton(this, kIdAbout, wxString::FromUTF8(t.about)));
    add_row(kIdConfigureLabel, "", new wxButton(this, kIdConfigure, wxString::FromUTF8(t.configure)),
            lite ? nullptr : new wxButton(this, kIdPreview, wxString::FromUTF8(t.preview)));
    add_row(kIdQualityLabel, t.quality, new wxSlider(this, kIdQuality, 100, 1, 100),
            new wxStaticText(this, kIdQualityText, "100%"));
    auto* key = new wxBoxSizer(wxHORIZONTAL);
    auto* key_edit = new wxTextCtrl(this, kIdKeyFrame, "", wxDefaultPosition, wxSize(60, -1));
    key->Add(key_edit);
    // The arrows are given 1 to 999, but the field can still be typed into, so notify checks the
    // same range again.
    key->Add(attach_up_down(this, key_edit, kIdKeySpin, 1, 999));
    grid->Add(new wxStaticText(this, kIdKeyLabel, wxString::FromUTF8(t.key_every)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(key);
    grid->Add(new wxStaticText(this, kIdKeyUnit, wxString::FromUTF8(t.frames)), 0, wxALIGN_CENTER_VERTICAL);
    add_row(kIdDataTypeLabel, t.data_type, new wxChoice(this, kIdDataType), nullptr);
    grid->Add(new wxCheckBox(this, kIdUseCommPal, wxString::FromUTF8(t.common_palette)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdCommPal), 1, wxEXPAND);
    if (!lite) grid->Add(new wxButton(this, kIdLoadPal, wxString::FromUTF8(t.load)));
    else grid->AddSpacer(0);
    add_row(kIdAudioTagLabel, t.format, new wxStaticText(this, kIdAudioTag, ""),
            new wxButton(this, kIdAudioButton, wxString::FromUTF8(t.audio)));
    add_row(kIdAudioAttrLabel, t.attributes, new wxStaticText(this, kIdAudioAttr, ""), nullptr);
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(grid, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(col);
    // Choice events of the children reach the panel and are told apart by id. The palette list is
    // not handled: its selection is taken the next time read_all runs.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
      if (e.GetId() == kIdCompressor) logic_.on_compressor_selected();
      else if (e.GetId() == kIdDataType) logic_.on_data_type_selected();
    });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { logic_.on_use_comm_pal_clicked(); });
    Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { logic_.on_quality_moved(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
      if (e.GetId() == kIdAbout) return logic_.on_about();
      if (e.GetId() == kIdConfigure) return logic_.on_configure();
      if (e.GetId() == kIdPreview) return logic_.on_preview();
      if (e.GetId() == kIdAudioButton) {
        // No result is looked at: on_audio_chosen copies whatever default format stands after the
        // dialog.
        choose_audio_format(static_cast<wxWindow*>(this));
        logic_.on_audio_chosen();
        return;
      }
      if (e.GetId() != kIdLoadPal) return;
      Locked<KvSaveOptions> o(job_->options);
      if (!o) return;
      // Both locks stay held during the dialog because it is handed a pointer into the format
      // block.
      Locked<FormatPair> pair(o->format_pair);
      char path[kPalPathChars] = {0};
      if (pair && pal_LoadPalette(static_cast<wxWindow*>(this), &pair->output, path) > 0) {
        // Released before on_palette_loaded, which locks the options itself; path is a local
        // buffer and stays valid.
        pair.unlock();
        o.unlock();
        logic_.on_palette_loaded(path);
      }
    });
  }

  CompressionPage& logic() { return logic_; }

  void show_about(const std::string& title, const std::string& text) override {
    wxMessageDialog(this, wxString::FromUTF8(text), wxString::FromUTF8(title), wxOK | wxICON_INFORMATION).ShowModal();
  }
  bool run_preview(vio::KvSaveInfo* job) override { return run_preview_dialog(this, job); }
  // Writes to s only after OK, so a cancelled dialog leaves the caller's values alone. The
  // controls belong to d, a local, and are read before it goes.
  bool configure_codec(const std::string& title, CodecSettings& s) override {
    wxDialog d(this, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "CodecConfigure");
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    auto row = [&](int id, const char* label, int low, int high, int value) {
      grid->Add(new wxStaticText(&d, wxID_ANY, wxString::FromUTF8(label)), 0, wxALIGN_CENTER_VERTICAL);
      auto* c =
          new wxSpinCtrl(&d, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, low, high, value);
      grid->Add(c);
      return c;
    };
    const PageTexts& t = page_texts();
    auto* quality = row(1, t.quality, 1, 100, s.quality);
    auto* key = row(2, t.key_every, 1, 999, s.key_frame);
    auto* rate = row(3, t.bit_rate, 0, 2000000, s.bit_rate_kbit);
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(grid, 0, wxALL, 8);
    col->Add(d.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    d.SetSizerAndFit(col);
    d.CentreOnParent();
    if (d.ShowModal() != wxID_OK) return false;
    s.quality = quality->GetValue();
    s.key_frame = key->GetValue();
    s.bit_rate_kbit = rate->GetValue();
    return true;
  }

  void set_items(int id, const std::vector<std::string>& items) override { set_choice_items(this, id, items); }
  void select(int id, int index) override { select_choice(this, id, index); }
  int selected(int id) const override { return choice_selection(this, id); }
  void set_checked(int id, bool on) override {
    if (auto* c = dynamic_cast<wxCheckBox*>(FindWindow(id))) c->SetValue(on);
  }
  bool checked(int id) const override {
    auto* c = dynamic_cast<wxCheckBox*>(FindWindow(id));
    return c && c->GetValue();
  }
  void enable(int id, bool on) override {
    if (wxWindow* w = FindWindow(id)) w->Enable(on);
  }
  // wx counts a window under a disabled parent as disabled too. A missing control is also reported
  // as disabled, so read_all uses its fixed values for it.
  bool enabled(int id) const override {
    wxWindow* w = FindWindow(id);
    return w && w->IsEnabled();
  }
  // Afterwards the id is no longer found, so the enable calls that compressor_controls still makes
  // for the preview button do nothing.
  void remove(int id) override {
    if (wxWindow* w = FindWindow(id)) w->Destroy();
  }
  void set_text(int id, const std::string& text) override {
    if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
      // ChangeValue sends no text event, unlike SetValue; sync_up_down then follows for the
      // arrows.
      t->ChangeValue(wxString::FromUTF8(text));
      sync_up_down(t);
    } else if (wxWindow* w = FindWindow(id)) w->SetLabel(wxString::FromUTF8(text));
  }
  std::string text(int id) const override {
    auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(id));
    return t ? t->GetValue().utf8_string() : std::string();
  }
  void set_position(int id, int value) override {
    if (auto* s = dynamic_cast<wxSlider*>(FindWindow(id))) s->SetValue(value);
  }
  int position(int id) const override {
    auto* s = dynamic_cast<wxSlider*>(FindWindow(id));
    return s ? s->GetValue() : 0;
  }
  void refuse(unsigned message, int low, int high, int id, int place) override {
    char text[512];
    // The table text is itself the format: it may take at most two integers, low before high, and
    // a text without them ignores both. Anything over 511 bytes is cut.
    std::snprintf(text, sizeof text, string_text(message).c_str(), low, high);
    C32MbRequest q;
    q.owner = static_cast<wxWindow*>(this);
    q.style = MB_OK | MB_ICONEXCLAMATION;
    q.text = text;
    q.module = kModuleOptions;
    // place packs two numbers: 202 becomes step 2, point 2 and 801 becomes step 8, point 1.
    q.step = place / 100;
    q.point = place % 100;
    c32ShowMb(&q);
    c32ResetDLLErrInfo();
    // Only a text field gets the focus: the key-frame edit does, the preview button does not.
    if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(id))) t->SetFocus();
  }

 private:
  CompressionPage logic_;
  // Not owned; used here only to reach the options for the palette dialog.
  vio::KvSaveInfo* job_;
};

}  // namespace

vio::Handle32 compression_page_proc_handle(bool lite) {
  // lite is a run-time value but a template argument of the factory, so both variants are named.
  return lite ? vio_support::save_page_factory<WxCompressionPage, true>()
              : vio_support::save_page_factory<WxCompressionPage, false>();
}
// One handler serves both dialogs, since each page object keeps its own lite flag.
vio::Handle32 compression_page_notify_handle() { return vio_support::save_page_notify<WxCompressionPage>(); }

}  // namespace aviplug
