// The application's document manager. New titles are "Untitled-1", "Untitled-2", ...; four recent files; every
// file is opened as a title. The views it creates (through the document template) take the application's
// state and main frame from it instead of from the application object.
#pragma once

#include <wx/docview.h>

#include "editor/view/app_state.h"

namespace editor::wxui {

class CMainFrame;

class TitleDocManager : public wxDocManager {
 public:
  explicit TitleDocManager(AppState& state) : state_(state) {}

  // What the views it creates take from the application.
  AppState& state() { return state_; }
  CMainFrame* mainFrame() { return mainFrame_; }
  void SetMainFrame(CMainFrame* frame) { mainFrame_ = frame; }

  wxString MakeNewDocumentName() override;
  wxFileHistory* OnCreateFileHistory() override;
  wxPreviewFrame* CreatePreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title) override;
  // Every file named is read as a title, whatever its name: one that is none is refused by the title
  // reader with its own message, not with the toolkit's bare word that its format is unknown.
  wxDocTemplate* FindTemplateForPath(const wxString& path) override;
  // The Open dialog. The toolkit's own refuses anything but a plain file (a FIFO, a device) in its own words;
  // here every chosen file goes to the document, whose reader says in the program's words why it cannot be
  // read. Titles are the one kind of document, so a name without the title extension is opened as one too.
  wxDocTemplate* SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path, long, bool) override;
  // A recent file that is there but not a plain file (the toolkit takes it for gone) is opened like any other,
  // so that the program says why it cannot be read.
  void OnMRUFileNotExist(unsigned n, const wxString& file) override;
  // Asks about every changed title before any closes: Yes saves it, No lets it close unsaved. False at
  // the first Cancel (or a save that did not happen), with every title as it was before the questions.
  bool SaveAllModified();
  // The caption of the main window: the product's name, and the active title's after " - ".
  wxString FrameCaption(const wxString& product) const;

 private:
  AppState& state_;
  CMainFrame* mainFrame_ = nullptr;
  int count_ = 0;
};

// The document manager of a view of the application.
TitleDocManager& DocumentsOf(wxView& view);

}  // namespace editor::wxui
