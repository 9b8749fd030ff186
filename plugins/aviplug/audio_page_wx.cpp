// The wx form of the French build's page "Audio" (dialog 105): three boxes of radio buttons that forward
// the host's notifications to AudioPage.
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <vector>

#include "plugins/aviplug/advanced_page_factory.h"
#include "plugins/aviplug/audio_page.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "plugins/vio_support/save_page_handles_wx.h"

namespace aviplug {
namespace {

// The panel owns the page logic and serves as its controls. Building it only creates the buttons;
// their state comes later, when AudioPage::init() is called through logic().
class WxAudioPage final : public wxPanel, public AudioPageControls {
 public:
  WxAudioPage(wxWindow* parent, vio::KvSaveInfo* job) : wxPanel(parent, int(kAudioPageDialogId)), logic_(job, *this) {
    const AudioPageTexts& t = kFrenchAudioPage;
    SetName(wxString::FromUTF8(t.caption));
    // Labels and titles are matched to kAudioGroups by position, so the order here must stay
    // rates, channels, sizes, and each label list needs at least as many texts as its group has
    // choices.
    const char* const* labels[] = {t.rates, t.channels, t.sizes};
    const char* titles[] = {t.rate_group, t.channel_group, t.size_group};
    auto* col = new wxBoxSizer(wxVERTICAL);
    for (int g = 0; g < 3; ++g) {
      auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString::FromUTF8(titles[g]));
      boxes_.push_back(box->GetStaticBox());
      const AudioGroup& group = kAudioGroups[g];
      // wxRB_GROUP on the first button starts a new exclusive set; without it the buttons would
      // not be separated into groups explicitly.
      for (int i = 0; i < group.count; ++i)
        box->Add(new wxRadioButton(box->GetStaticBox(), group.choices[i].id, wxString::FromUTF8(labels[g][i]),
                                   wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0),
                 0, wxALL, 6);
      col->Add(box, 0, wxEXPAND | wxALL, 8);
    }
    SetSizerAndFit(col);
  }

  AudioPage& logic() { return logic_; }

  void set_checked(int id, bool on) override {
    // An id that is missing or belongs to another kind of window is ignored here and counts as
    // unchecked in checked().
    if (auto* r = dynamic_cast<wxRadioButton*>(FindWindow(id))) r->SetValue(on);
  }
  bool checked(int id) const override {
    auto* r = dynamic_cast<wxRadioButton*>(FindWindow(id));
    return r && r->GetValue();
  }
  void enable_all(bool on) override {
    for (wxStaticBox* b : boxes_) b->Enable(on);  // with the buttons inside
  }

 private:
  AudioPage logic_;
  // Only refers to the boxes; as child windows they are destroyed with the panel.
  std::vector<wxStaticBox*> boxes_;
};

}  // namespace

vio::Handle32 audio_page_proc_handle() { return vio_support::save_page_factory<WxAudioPage>(); }
vio::Handle32 audio_page_notify_handle() { return vio_support::save_page_notify<WxAudioPage>(); }

}  // namespace aviplug
