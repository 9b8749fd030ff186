// The wx form of viohost's property sheet: a modal dialog with a tab per page, OK, Cancel and Help. The
// pages are the plug-in's windows, made by its page factories as children of the tabs' book.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <memory>

#include "hosts/viohost/save_sheet.h"
#include "hosts/toolkit/host_toolkit.h"
#include "platform/core/handle_table.h"
#include "platform/win/dialog_frame_wx.h"
#include "platform/win/k32comm/help_button_wx.h"

namespace viohost {
namespace {

class WxSaveSheet final : public wxDialog, public SaveSheetView {
 public:
  WxSaveSheet(const SheetWindow& window, vio::KvSaveInfo& job, const std::vector<vio::KvPropSheetPage>& records)
      : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(window.title)) {
    book_ = new wxNotebook(this, wxID_ANY);
    std::vector<vio::KvPageNotifyProc> notify;
    std::vector<void*> pages;
    job_handle_ = platform::core::handle_register(&job, platform::core::HandleKind::HostRecord);
    for (vio::KvPropSheetPage record : records) {
      record.param = job_handle_;
      auto factory = reinterpret_cast<vio::KvPageFactory>(platform::core::handle_lookup(record.page_proc));
      auto* page = factory ? static_cast<wxWindow*>(factory(static_cast<wxWindow*>(book_), &job)) : nullptr;
      if (page == nullptr) continue;
      book_->AddPage(page, page->GetName());
      notify.push_back(reinterpret_cast<vio::KvPageNotifyProc>(platform::core::handle_lookup(record.callback)));
      pages.push_back(page);
    }
    sheet_ = std::make_unique<SaveSheet>(*this, std::move(notify), std::move(pages));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, wxID_HELP, "Help");
    OfferHelpButton(*help, window.help_file);
    buttons->Add(help);
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(book_, 1, wxEXPAND | wxALL, 8);
    col->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    platform::win::SetDefaultPushButton(*this, wxID_OK);
    SetSizerAndFit(col);
    CentreOnScreen();
    // The page shown is asked before it is left; it may answer with a message box, which must not open
    // inside the book's own change: the change is refused now and made afterwards when the page agrees.
    book_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& e) {
      const int to = e.GetSelection();
      e.Veto();
      CallAfter([this, to] { sheet_->change_page(to); });
    });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { finish_if(sheet_->ok(), wxID_OK); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { finish_if(sheet_->cancel(), wxID_CANCEL); }, wxID_CANCEL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { sheet_->help(); }, wxID_HELP);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { finish_if(sheet_->cancel(), wxID_CANCEL); });
    sheet_->start();
  }
  ~WxSaveSheet() override { platform::core::handle_release(job_handle_); }

  bool has_pages() const { return book_->GetPageCount() > 0; }
  void show_page(int index) override { book_->ChangeSelection(std::size_t(index)); }

 private:
  void finish_if(bool done, int code) {
    if (done) EndModal(code);
  }

  wxNotebook* book_ = nullptr;
  std::unique_ptr<SaveSheet> sheet_;
  vio::Handle32 job_handle_ = 0;
};

}  // namespace

bool run_save_sheet(vio::KvSaveInfo& job, const std::vector<vio::KvPropSheetPage>& records, const SheetWindow& window,
                    bool& accepted, std::string& error) {
  accepted = false;
  if (!hosts::start_toolkit("viohost", error)) return false;
  {
    WxSaveSheet sheet(window, job, records);
    if (!sheet.has_pages()) {
      error = "the plug-in made none of its pages";
      return false;
    }
    accepted = sheet.ShowModal() == wxID_OK;
  }
  return true;
}

}  // namespace viohost
