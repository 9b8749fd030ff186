// CGalleryFileDlg on wx: a file chooser with the chosen gallery file's subject and description, for saving
// a folder as a gallery file and loading one into a folder (the folder tree runs it).
#pragma once

#include <wx/dialog.h>

#include <string>

#include "gallery/treasure/gallery_file_dialog.h"

class wxGenericFileCtrl;
class wxTextCtrl;
class wxFileCtrlEvent;

namespace treasure {

class GalleryFileDialog : public wxDialog {
 public:
  // `filter`: pairs "name|pattern|"; the subject and description start as given (saving).
  GalleryFileDialog(wxWindow* owner, CKFolder* fit, bool open, const std::string& filter, UiServices& ui,
                    const std::string& subject = {}, const std::string& description = {});

  const std::string& path() const { return path_; }
  const std::string& subject() const { return model_.subject; }
  const std::string& description() const { return model_.description; }
  int filter_index() const;
  wxGenericFileCtrl* files() const { return files_; }

 private:
  void CentreOnOwnersOwner(wxWindow* owner);
  void ShowHeader(const GalleryFileDialogModel& m);
  void OnSelection(wxFileCtrlEvent&);
  void OnConfirm();

  GalleryFileDialogModel model_;
  std::string filter_;
  std::string path_;
  wxGenericFileCtrl* files_;
  wxTextCtrl* subject_;
  wxTextCtrl* description_;
};

}  // namespace treasure
