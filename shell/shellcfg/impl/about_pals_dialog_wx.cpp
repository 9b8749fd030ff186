// klcAboutPals: the generic about box of a host: its icon, product description, version and legal notice
// from the host's version block, the credit and warning lines, and the web line.
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "shell/shellcfg/core/font_spec.h"
#include "shell/shellcfg/core/sibling_menu_layout.h"
#include "shell/shellcfg/impl/shellcfg_state.h"
#include "shell/shellcfg/impl/shellcfg_strings.h"
#include "shell/shellcfg/impl/fonts_wx.h"
#include "shell/shellcfg/shellcfg_api.h"

namespace shellcfg {
namespace {

// Control ids of dialog 1.
enum : int { kIdVersion = 30, kIdLegal = 34, kIdRights = 35, kIdLine = 31, kIdWarning = 32, kIdIcon = 33, kIdWeb = 40 };
constexpr int kIdCredits = 100;

wxString u8(const std::string& s) { return wxString::FromUTF8(s); }

std::string fill_two(std::string_view format, std::string_view a, std::string_view b) {
  const std::string first = fill_insert(format, a);
  return fill_insert(first, b);
}

class AboutPalsDialog : public wxDialog {
 public:
  AboutPalsDialog(wxWindow* owner, HINSTANCE instance)
      : wxDialog(owner, wxID_ANY, u8(text(kDlgAboutCaption)), wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE) {
    ProductInfoRecord record;
    fill_product_info(instance, record);  // a failure showed its box; the texts stay empty
    const int ppi = screen_pixels_per_inch();
    const wxFont font_a = font_from_logfont(font_from_spec(text(kStrAboutFont), ppi));
    const wxFont font_b = font_from_logfont(font_from_spec(text(kStrAboutSmallFont), ppi));
    const wxFont font_c = font_from_logfont(font_from_spec(text(kStrAboutBoldFont), ppi));
    LOGFONTA underlined = font_from_spec(text(kStrAboutBoldFont), ppi);
    underlined.lfUnderline = 1;
    const wxFont font_d = font_from_logfont(underlined);

    SetTitle(u8(record.description));  // the caption is the description alone
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(this, kIdIcon, wxArtProvider::GetBitmap(wxART_EXECUTABLE_FILE, wxART_MESSAGE_BOX)), 0,
              wxALL, 8);
    auto* facts = new wxBoxSizer(wxVERTICAL);
    auto add_text = [&](wxSizer* sizer, int id, const std::string& s, const wxFont& font, int flags = wxBOTTOM) {
      auto* t = new wxStaticText(this, id, u8(s));
      t->SetFont(font);
      sizer->Add(t, 0, flags, 2);
      return t;
    };
    add_text(facts, kIdVersion, fill_two(text(kDlgAboutVersion), record.description, record.file_version), font_c);
    add_text(facts, kIdLegal, record.legal_notice, font_c);
    add_text(facts, kIdRights, text(kDlgAboutRights), font_c);
    head->Add(facts, 1, wxALL, 8);
    top->Add(head, 0, wxEXPAND);
    top->Add(new wxStaticLine(this, kIdLine), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);  // the etched line
    auto* credits = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 4; ++i) add_text(credits, kIdCredits + i, text(kDlgAboutCredit1 + i), font_a, 0);
    top->Add(credits, 0, wxALL, 8);
    // The warning and the web line keep the margin of the texts above them.
    auto* lower = new wxBoxSizer(wxVERTICAL);
    auto* warning = add_text(lower, kIdWarning, text(kDlgAboutWarning), font_b, wxBOTTOM);
    warning->Wrap(FromDIP(380));
    add_text(lower, kIdWeb, fill_insert(text(kStrWebLine), record.description) + "\n" + text(kStrWebAddress), font_d,
             wxTOP);
    top->Add(lower, 0, wxLEFT | wxRIGHT, 8);
    auto* ok = new wxButton(this, wxID_OK, u8(text(kDlgOk)));
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_CENTER | wxALL, 8);
    SetSizerAndFit(top);
    CentreOnParent();
    SetEscapeId(wxID_OK);
  }
};

}  // namespace
}  // namespace shellcfg

using namespace shellcfg;

extern "C" __attribute__((visibility("default"))) BOOL klcAboutPals(HINSTANCE instance, HWND owner) {
  if (wxTheApp == nullptr) return kFalse;
  AboutPalsDialog dialog(static_cast<wxWindow*>(owner), instance);
  dialog.ShowModal();
  return kTrue;  // the icon is released with the dialog
}
