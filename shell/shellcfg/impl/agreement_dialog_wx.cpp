// AgreementDlgProc and EditStreamCallback: the license agreement with Agree and Cancel. The document is
// the library's rich-text resource, streamed through the callback and shown by the small RTF reader.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "shell/shellcfg/core/rtf_reader.h"
#include "shell/shellcfg/impl/shellcfg_strings.h"
#include "shell/shellcfg/shellcfg_api.h"

// Only a size of zero is acted on, as the sign of a missing document. The reading itself is not
// given the size, so the array has to end with a zero byte.
extern const unsigned char shellcfg_agreement_rtf[];
extern const std::size_t shellcfg_agreement_rtf_size;

namespace shellcfg {
namespace {

// The agree and cancel ids double as the results AgreementDlgProc returns, so changing them
// changes what callers receive.
constexpr int kIdText = 36;
constexpr int kIdAgree = 1;
constexpr int kIdCancel = 2;

// Holds the controls but decides nothing itself: button presses are passed on to AgreementDlgProc,
// which also fills the text through show_runs() and ends the modal loop.
class AgreementDialog : public wxDialog {
 public:
  explicit AgreementDialog(wxWindow* owner)
      : wxDialog(owner, wxID_ANY, wxString::FromUTF8(text(kDlgAgreementCaption)), wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    text_ = new wxTextCtrl(this, kIdText, wxString(), wxDefaultPosition, FromDIP(wxSize(460, 300)),
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_WORDWRAP);
    top->Add(text_, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdAgree, wxString::FromUTF8(text(kDlgAgree))), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdCancel, wxString::FromUTF8(text(kDlgCancel))));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);
    SetEscapeId(kIdCancel);
    // One handler takes the events of both buttons and passes the button's id as the command
    // parameter. Escape arrives here too, since the escape id names the Cancel button.
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent& e) { AgreementDlgProc(this, kWmCommand, static_cast<unsigned>(e.GetId()), 0); });
  }

  wxTextCtrl* text_control() { return text_; }

  void show_runs(const std::vector<RtfRun>& runs) {
    const wxFont base = text_->GetFont();
    for (const auto& run : runs) {
      // Each run starts again from the control's own font, so bold or italic from one run does not
      // carry over into the next.
      wxFont f = base;
      if (run.bold) f.MakeBold();
      if (run.italic) f.MakeItalic();
      if (run.underline) f.MakeUnderlined();
      text_->SetDefaultStyle(wxTextAttr(wxNullColour, wxNullColour, f));
      text_->AppendText(wxString::FromUTF8(run.text));
    }
    // Appending leaves the caret at the end; this brings the reader back to the first line.
    text_->SetInsertionPoint(0);
    text_->ShowPosition(0);
  }

 private:
  wxTextCtrl* text_ = nullptr;
};

// Streams the zero-terminated document through the callback, as the rich-edit control would.
std::string stream_document(const char* document) {
  // The callback gets the address of this cursor as its cookie and must advance it, because the
  // loop ends only on a block of zero bytes or a nonzero result.
  const char* cursor = document;
  std::string out;
  unsigned char buffer[4096];
  LONG got = 0;
  do {
    if (EditStreamCallback(reinterpret_cast<std::uintptr_t>(&cursor), buffer, sizeof buffer, &got) != 0) break;
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
  } while (got > 0);
  return out;
}

}  // namespace
}  // namespace shellcfg

using namespace shellcfg;

// Serves two kinds of call. For kShellcfgRunDialog, `dialog` is the owner window and the result is
// the id of the button chosen; for other messages it must be the agreement dialog itself, and 1
// means handled.
extern "C" __attribute__((visibility("default"))) std::intptr_t AgreementDlgProc(HWND dialog, UINT message,
                                                                                 std::uintptr_t wparam, std::intptr_t) {
  if (message == kShellcfgRunDialog) {
    if (wxTheApp == nullptr) return kIdCancel;
    AgreementDialog d(static_cast<wxWindow*>(dialog));
    // Runs before ShowModal() so that a missing document can set the cancel code and the dialog is
    // never shown.
    AgreementDlgProc(&d, kWmInitDialog, 0, 0);
    if (d.IsBeingDeleted() || d.GetReturnCode() == kIdCancel) return kIdCancel;
    return d.ShowModal();
  }
  // A null pointer or a window of another class fails the cast and is answered with 0.
  auto* d = dynamic_cast<AgreementDialog*>(static_cast<wxWindow*>(dialog));
  if (d == nullptr) return 0;
  switch (message) {
    case kWmInitDialog: {
      d->CentreOnScreen();
      d->SetTitle(wxString::FromUTF8(text(kStrFamily)));
      if (shellcfg_agreement_rtf_size == 0) {
        show_message(kMsgNoMemory, 0);
        d->SetReturnCode(kIdCancel);
        return 1;
      }
      d->show_runs(read_rtf(stream_document(reinterpret_cast<const char*>(shellcfg_agreement_rtf))));
      return 1;
    }
    case kWmCommand: {
      // The id is in the low 16 bits, so 0x00010002 still reads as 2, Cancel.
      const auto id = static_cast<int>(wparam & 0xFFFF);
      if (id == kIdAgree || id == kIdCancel) d->EndModal(id);
      return 1;
    }
    default: return 0;
  }
}

// Always reports success; the end of the document shows only as a count of zero. `copied` may be
// null.
extern "C" __attribute__((visibility("default"))) DWORD EditStreamCallback(std::uintptr_t cookie, unsigned char* buffer,
                                                                           LONG count, LONG* copied) {
  long n = 0;
  edit_stream_read(reinterpret_cast<const char**>(cookie), buffer, count, &n);
  if (copied != nullptr) *copied = static_cast<LONG>(n);
  return 0;
}
