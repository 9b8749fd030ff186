/*
 * Shows faces, styles and sizes in three lists and redraws a sample line at each pick. The
 * constructor collects the installed faces, lets StartFontChoice turn them and the given LOGFONT
 * into choice_, fills the lists from it and then binds the handlers. From there choice_ is the
 * single state: each handler writes one field of it, and both the sample and the result of
 * chosen() are computed from it with the resolution read at construction.
 */
#include "gallery/treasure/font_dialog_wx.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/fontenum.h>
#include <wx/fontutil.h>
#include <wx/gdicmn.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gallery/treasure/treasure_strings.h"
#include "platform/win/dialog_frame_wx.h"
#include "platform/win/logfont_wx.h"

namespace treasure {
namespace {

wxString utf8(const char* s) { return wxString::FromUTF8(s); }
wxString utf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

}  // namespace

wxFont FontFromLogFont(const LOGFONTA& lf) { return platform::win::FontOfLogFont(lf, 11); }

// Loads the font through Pango and describes what was loaded, since the requested description
// would still name a face that is not installed. Returns an empty string when the font is not
// valid or nothing can be loaded.
std::string DrawnFace(const wxFont& font) {
  const wxNativeFontInfo* native = font.IsOk() ? font.GetNativeFontInfo() : nullptr;
  PangoContext* context = native != nullptr ? gdk_pango_context_get() : nullptr;
  if (context == nullptr) return {};
  std::string face;
  if (PangoFont* loaded = pango_context_load_font(context, native->description)) {
    PangoFontDescription* described = pango_font_describe(loaded);
    // The family string belongs to the description, so it is copied before the description is
    // freed.
    if (const char* family = pango_font_description_get_family(described)) face = family;
    pango_font_description_free(described);
    g_object_unref(loaded);
  }
  // gdk_pango_context_get hands over a new reference, which is released here.
  g_object_unref(context);
  return face;
}

FontDialog::FontDialog(wxWindow* owner, const LOGFONTA& lf, const wxFont& drawn)
    : wxDialog(owner, wxID_ANY, utf8(text::kFontCaption)) {
  pixels_per_inch_ = platform::win::ScreenPixelsPerInch();
  std::vector<std::string> faces;
  for (const wxString& f : wxFontEnumerator::GetFacenames()) faces.push_back(f.ToStdString(wxConvUTF8));
  choice_ = StartFontChoice(std::move(faces), lf, DrawnFace(drawn), pixels_per_inch_);

  auto column = [this](const char* label, wxListBox* list) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, utf8(label)), 0, wxBOTTOM, 4);
    sizer->Add(list, 1, wxEXPAND);
    return sizer;
  };
  faces_ = new wxListBox(this, kFontFaceList, wxDefaultPosition, wxSize(200, 180));
  // The list is not sorted by the control, so its rows match choice_.faces one for one and a row
  // number serves as the face index.
  for (const std::string& f : choice_.faces) faces_->Append(utf8(f));
  styles_ = new wxListBox(this, kFontStyleList, wxDefaultPosition, wxSize(120, 180));
  for (const char* s : text::kFontStyles) styles_->Append(utf8(s));
  sizes_ = new wxListBox(this, kFontSizeList, wxDefaultPosition, wxSize(60, 180));
  for (int pt = kMinFontPoints; pt <= kMaxFontPoints; ++pt) sizes_->Append(wxString::Format("%d", pt));
  if (choice_.face >= 0) faces_->SetSelection(choice_.face);
  // The row is the FontStyle value itself (bold italic is row 3), so kFontStyles has to keep that
  // order.
  styles_->SetSelection(choice_.style);
  // Row 0 is 6 points, so 8 points select row 2.
  sizes_->SetSelection(choice_.points - kMinFontPoints);

  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  lists->Add(column(text::kFontFaceLabel, faces_), 1, wxEXPAND | wxRIGHT, 8);
  lists->Add(column(text::kFontStyleLabel, styles_), 0, wxEXPAND | wxRIGHT, 8);
  lists->Add(column(text::kFontSizeLabel, sizes_), 0, wxEXPAND);
  auto* sample_box = new wxStaticBoxSizer(wxVERTICAL, this, utf8(text::kFontSampleLabel));
  sample_ = new wxStaticText(sample_box->GetStaticBox(), wxID_ANY, utf8(text::kFontSample), wxDefaultPosition,
                             wxSize(-1, 40), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  sample_box->Add(sample_, 1, wxEXPAND | wxALL, 4);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, utf8(text::kOkButton)));
  buttons->Add(new wxButton(this, wxID_CANCEL, utf8(text::kCancelButton)), 0, wxLEFT, 4);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(lists, 1, wxEXPAND | wxALL, 8);
  all->Add(sample_box, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  all->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  platform::win::SetDefaultPushButton(*this, wxID_OK);
  SetSizerAndFit(all);
  CentreOnParent();
  if (choice_.face >= 0) faces_->EnsureVisible(choice_.face);

  faces_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    choice_.face = e.GetSelection();
    ShowSample();
  });
  styles_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    choice_.style = e.GetSelection();
    ShowSample();
  });
  sizes_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    choice_.points = kMinFontPoints + e.GetSelection();
    ShowSample();
  });
  // SetSelection sends no event, so the first sample has to be set explicitly.
  ShowSample();
}

LOGFONTA FontDialog::chosen() const { return ChosenLogFont(choice_, pixels_per_inch_); }

void FontDialog::ShowSample() {
  sample_->SetFont(FontFromLogFont(chosen()));
  sample_->Refresh();
}

}  // namespace treasure
