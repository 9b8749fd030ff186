// The wx form of the compression preview dialog 107 ("Vorschau") and the page's hook that runs it modally.
#include <wx/button.h>
#include <wx/busyinfo.h>
#include <wx/utils.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>

#include "platform/win/k32comm/help_button_wx.h"
#include "platform/win/k32comm/win_help.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "plugins/aviplug/compression_preview.h"
#include "plugins/aviplug/compression_preview_wx.h"
#include "plugins/aviplug/dib_image_wx.h"

namespace aviplug {
namespace {

constexpr int kSmallSide = 200;  // larger frames recompress only when a drag ends

// Rows are padded to 4 bytes: a width of 101 needs 303 and takes 304. A picture shorter than the
// size calls for gives a blank image of the same size, so image_of_rows never reads past its end.
wxImage image_of(const CompressionPreview& p) {
  const std::size_t stride = (std::size_t(p.width()) * 3 + 3) & ~std::size_t(3);
  if (p.picture().size() < stride * std::size_t(p.height())) return wxImage(p.width(), p.height());
  return image_of_rows(p.picture().data(), p.width(), p.height());
}

// A window that paints the result stretched to its client area.
class PicturePane final : public wxWindow {
 public:
  PicturePane(wxWindow* parent, int id, wxSize size) : wxWindow(parent, id, wxDefaultPosition, size) {
    // wxAutoBufferedPaintDC requires this style; the paint handler fills the whole area itself,
    // black first and then the image.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      dc.SetBackground(*wxBLACK_BRUSH);
      dc.Clear();
      wxSize s = GetClientSize();
      // The image is invalid until the first set, and Scale accepts only positive sizes.
      if (image_.IsOk() && s.x > 0 && s.y > 0) dc.DrawBitmap(wxBitmap(image_.Scale(s.x, s.y)), 0, 0);
    });
  }
  void set(const wxImage& image) {
    image_ = image;
    Refresh(false);
  }

 private:
  wxImage image_;
};

// Holds the preview logic and the controls that drive it. start must succeed before the dialog is
// shown modally; after that slider events go through quality_moved and frame_moved to
// recompress_or_fail, and each way of closing goes through finish.
class WxPreviewDialog final : public wxDialog {
 public:
  // Builds the controls only; the host is first called in start. The job must not be null, since
  // its size is read here.
  WxPreviewDialog(wxWindow* parent, vio::KvSaveInfo* job)
      : wxDialog(parent, int(kPreviewDialogId), wxString::FromUTF8("Vorschau")), logic_(job), job_(job) {
    // One long side is enough: 320 x 200 counts as large, 200 x 200 does not.
    const bool large = job->width > kSmallSide || job->height > kSmallSide;
    auto* col = new wxBoxSizer(wxVERTICAL);
    auto* q = new wxBoxSizer(wxHORIZONTAL);
    q->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("&Qualität:")), 0, wxALIGN_CENTER_VERTICAL);
    quality_ = new wxSlider(this, kIdPreviewQuality, 100, 1, 100, wxDefaultPosition, wxSize(200, -1), wxSL_AUTOTICKS);
    quality_->SetTickFreq(10);
    q->Add(quality_, 1, wxEXPAND);
    percent_ = new wxStaticText(this, kIdPreviewPercent, "");
    q->Add(percent_, 0, wxALIGN_CENTER_VERTICAL);
    col->Add(q, 0, wxEXPAND | wxALL, 6);
    pane_ = new PicturePane(this, kIdPreviewPane, wxSize(240, 180));
    col->Add(pane_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    frame_ = new wxSlider(this, kIdPreviewFrame, 0, 0, std::max(1, logic_.last_frame()));
    col->Add(frame_, 0, wxEXPAND | wxALL, 6);
    auto* info = new wxBoxSizer(wxHORIZONTAL);
    time_ = new wxStaticText(this, kIdPreviewTime, "");
    info->Add(time_, 1);
    info->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Kompr.verhältnis:")));
    ratio_ = new wxStaticText(this, kIdPreviewRatio, "");
    info->Add(ratio_);
    col->Add(info, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    popup_check_ = new wxCheckBox(this, kIdPreviewPopup, wxString::FromUTF8("&Vorschau mit angegebener Bildgröße"));
    col->Add(popup_check_, 0, wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdPreviewClose, wxString::FromUTF8("S&chließen")), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, kIdPreviewHelp, wxString::FromUTF8("&Hilfe"));
    OfferHelpButton(*help, help_path());
    buttons->Add(help);
    col->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(col);
    SetEscapeId(wxID_CANCEL);
    // The popup shows the result at the job's size under a caption (string 110) and hides on a click.
    popup_ = new wxFrame(this, wxID_ANY, wxString::FromUTF8(string_text(kStrPreviewCaption)), wxDefaultPosition,
                         wxDefaultSize, wxCAPTION | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW);
    // The pane has the job's own size, so the popup shows the picture unscaled while the dialog's
    // pane stretches it.
    popup_pane_ = new PicturePane(popup_, wxID_ANY, wxSize(job->width, job->height));
    popup_->SetClientSize(job->width, job->height);
    popup_pane_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { popup_->Hide(); });

    // While the thumb is dragged, a small frame is recompressed at each step; a large one only has
    // its label updated until the scroll ends.
    quality_->Bind(wxEVT_SCROLL_THUMBTRACK, [this, large](wxScrollEvent&) { quality_moved(!large); });
    quality_->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent&) { quality_moved(true); });
    quality_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { quality_moved(true); });
    frame_->Bind(wxEVT_SCROLL_THUMBTRACK, [this, large](wxScrollEvent&) { frame_moved(!large); });
    frame_->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent&) { frame_moved(true); });
    frame_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { frame_moved(true); });
    popup_check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { popup_->Show(popup_check_->GetValue()); });
    // The close button keeps the quality last set, while wxID_CANCEL, the window's close box and
    // Escape pass false and restore the one found at the start.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { finish(true); }, kIdPreviewClose);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { finish(false); }, wxID_CANCEL);
    Bind(
        wxEVT_BUTTON,
        [](wxCommandEvent&) { WinHelpA(nullptr, help_path().c_str(), HELP_CONTEXT, kPreviewHelpContext); },
        kIdPreviewHelp);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { finish(false); });
    // Escape is the dialog's cancel although it has no Cancel button: it restores the quality and closes.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_ESCAPE) finish(false);
      else e.Skip();
    });
  }

  // Keeps the job and shows frame 0; false when the compression cannot be set up.
  bool start() {
    Locked<KvSaveOptions> o(job_->options);
    int q = o ? o->quality : 100;
    // Unlocked before open, whose show locks the same block itself.
    o.unlock();
    quality_->SetValue(q);
    set_percent(q);
    time_->SetLabel(logic_.time_text(0));
    wxBusyCursor wait;
    // On failure open has already put the quality back and ended the host's session, so the caller
    // can simply drop the dialog.
    if (!logic_.open()) return false;
    refresh();
    return true;
  }
  bool result() const { return ended_ok_; }

 private:
  void set_percent(int q) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d %%", q);
    percent_->SetLabel(text);
  }
  // Both panes take the same image, so the popup is up to date even while hidden.
  void refresh() {
    ratio_->SetLabel(logic_.ratio_text());
    wxImage image = image_of(logic_);
    pane_->set(image);
    popup_pane_->set(image);
  }
  void quality_moved(bool recompress) {
    int q = std::clamp(quality_->GetValue(), 1, 100);
    set_percent(q);
    // During a drag over a large frame only the label moves; the job's quality is written when the
    // drag ends.
    if (!recompress) return;
    logic_.set_quality(q);
    recompress_or_fail();
  }
  void frame_moved(bool recompress) {
    time_->SetLabel(logic_.time_text(frame_->GetValue()));
    if (recompress) recompress_or_fail();
    // A click on the popup hides it without clearing the check box, so the next move of the frame
    // slider brings it back.
    popup_->Show(popup_check_->GetValue());
  }
  // Compresses the slider's current frame. A failure ends the whole preview: the quality is put
  // back, the host gets its end message and the dialog returns 0.
  void recompress_or_fail() {
    wxBusyCursor wait;
    if (logic_.show(frame_->GetValue())) return refresh();
    logic_.close(false);
    ended_ok_ = false;
    // EndModal may only be called while the dialog runs modally.
    if (IsModal()) EndModal(0);
  }
  // Ends the host's session first, then puts away the popup and the help window, which would
  // otherwise outlast the dialog's use.
  void finish(bool keep) {
    logic_.close(keep);
    popup_->Hide();
    WinHelpA(nullptr, help_path().c_str(), HELP_QUIT, 0);
    // The result tells whether the last compression worked, not which button was pressed: a cancel
    // after a good frame also gives true, with the old quality restored.
    ended_ok_ = logic_.succeeded();
    if (IsModal()) EndModal(ended_ok_ ? 1 : 0);
  }

  CompressionPreview logic_;
  vio::KvSaveInfo* job_;
  wxSlider* quality_ = nullptr;
  wxSlider* frame_ = nullptr;
  wxStaticText *percent_ = nullptr, *time_ = nullptr, *ratio_ = nullptr;
  wxCheckBox* popup_check_ = nullptr;
  PicturePane* pane_ = nullptr;
  wxFrame* popup_ = nullptr;
  PicturePane* popup_pane_ = nullptr;
  bool ended_ok_ = false;
};

}  // namespace

// The modal return code is not used; result() carries the outcome. A failed start returns before
// anything is shown.
bool run_preview_dialog(wxWindow* parent, vio::KvSaveInfo* job) {
  WxPreviewDialog d(parent, job);
  if (!d.start()) return false;
  d.ShowModal();
  return d.result();
}

}  // namespace aviplug
