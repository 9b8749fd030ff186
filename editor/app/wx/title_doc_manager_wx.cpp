/*
 * Leads chosen and recent files to a document template even when their names match none, and
 * supplies document names and the window caption. FindTemplateForPath holds the fallback to the
 * first template, and SelectDocumentPath relies on it when the filter picked in the dialog does
 * not fit the file.
 */
#include "editor/app/wx/title_doc_manager_wx.h"

#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>

#include <vector>

#include "editor/app/wx/title_document_wx.h"
#include "editor/app/wx/title_printout_wx.h"

namespace editor::wxui {

wxString TitleDocManager::MakeNewDocumentName() { return wxString::Format("Untitled-%d", ++count_); }

wxFileHistory* TitleDocManager::OnCreateFileHistory() { return new wxFileHistory(4); }

wxPreviewFrame* TitleDocManager::CreatePreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent,
                                                    const wxString& title) {
  return CreateTitlePreviewFrame(preview, parent, title);
}

wxDocTemplate* TitleDocManager::FindTemplateForPath(const wxString& path) {
  wxDocTemplate* found = wxDocManager::FindTemplateForPath(path);
  if (found == nullptr && !GetTemplatesVector().empty()) found = GetTemplatesVector().front();
  return found;
}

wxDocTemplate* TitleDocManager::SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path, long, bool) {
  wxString filters;
  for (int i = 0; i < count; ++i) {
    if (!filters.empty()) filters << '|';
    // Each template adds a label and a pattern separated by '|', so the filter index the dialog
    // returns is also the index into templates.
    filters << templates[i]->GetDescription() << " (" << templates[i]->GetFileFilter() << ")|"
            << templates[i]->GetFileFilter();
  }
  int index = -1;
  path = wxFileSelectorEx(_("Open File"), GetLastDirectory(), wxEmptyString, &index, filters,
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // An empty path means the dialog was cancelled; the null result then opens nothing.
  if (path.empty() || count < 1) return nullptr;
  SetLastDirectory(wxPathOnly(path));
  wxDocTemplate* chosen = index >= 0 && index < count ? templates[index] : nullptr;
  if (chosen == nullptr || !chosen->FileMatchesTemplate(path)) chosen = FindTemplateForPath(path);
  return chosen != nullptr ? chosen : templates[0];
}

void TitleDocManager::OnMRUFileNotExist(unsigned n, const wxString& file) {
  if (wxFileName::Exists(file, wxFILE_EXISTS_ANY)) CreateDocument(file, wxDOC_SILENT);
  else wxDocManager::OnMRUFileNotExist(n, file);
}

bool TitleDocManager::SaveAllModified() {
  // The toolkit's question clears the changed mark on No; a later Cancel puts it back.
  std::vector<wxDocument*> declined;
  for (wxDocument* doc : GetDocumentsVector()) {
    if (!doc->IsModified()) continue;
    auto* title = dynamic_cast<TitleDocument*>(doc);
    // OnSaveModified returns true for both Yes and No. The save count tells them apart: if it has
    // not moved, the title was declined. With No for one title and Cancel for the next, the first
    // is marked changed again and the result is false.
    const int saves = title != nullptr ? title->saves() : 0;
    if (!doc->OnSaveModified()) {
      for (wxDocument* d : declined) d->Modify(true);
      return false;
    }
    if (title != nullptr && title->saves() == saves) declined.push_back(doc);
  }
  return true;
}

wxString TitleDocManager::FrameCaption(const wxString& product) const {
  const wxView* view = GetCurrentView();
  const wxDocument* doc = view != nullptr ? view->GetDocument() : nullptr;
  // Without an active view the caption is the product name alone.
  return doc != nullptr ? product + " - " + doc->GetUserReadableName() : product;
}

// Every view is made by the application's one document template, whose manager this is.
TitleDocManager& DocumentsOf(wxView& view) { return *static_cast<TitleDocManager*>(view.GetDocumentManager()); }

}  // namespace editor::wxui
