// The toolkit's document for one title: the framework's file commands (new, open, save, modified state)
// forwarded to CTitleForgeDoc.
#pragma once

#include <wx/docview.h>

#include "editor/document/title_forge_doc.h"

namespace editor::wxui {

class TitleDocument : public wxDocument {
 public:
  CTitleForgeDoc& core() { return core_; }

  bool OnNewDocument() override;
  bool OnOpenDocument(const wxString& file) override;
  bool DoSaveDocument(const wxString& file) override;
  bool DoOpenDocument(const wxString& file) override;
  bool IsModified() const override;
  void Modify(bool modified) override;
  // The file's name as the tab and the caption show it; bytes of it that are no text show as U+FFFD.
  wxString GetUserReadableName() const override;
  // How many times the title was written to a file.
  int saves() const { return saves_; }

 private:
  CTitleForgeDoc core_;
  int saves_ = 0;
  wxDECLARE_DYNAMIC_CLASS(TitleDocument);
};

}  // namespace editor::wxui
