// What the gallery file dialog decides (the folder tree saves a folder as a gallery file and loads one
// through it): the subject and description of the file chosen, whether a file may be opened into the
// folder it must fit, and the checks when the user confirms a name. The wx dialog shows it.
#pragma once

#include <string>

#include "gallery/treasure/ui_services.h"

class CKFolder;

namespace treasure {

class GalleryFileDialogModel {
 public:
  // `fit`: the folder a loaded file must fit (null: any); `open`: loading rather than saving.
  GalleryFileDialogModel(CKFolder* fit, bool open, UiServices& ui)
      : fields_enabled(!open), fit_(fit), open_(open), ui_(ui) {}

  // A file chosen in the list: its header's subject and description shown; whether it may be opened.
  bool ReadHeaderAndShow(const std::string& path);
  // The folder or the file type changed: nothing shown (still editable when saving).
  void Clear();
  // The user confirmed `path` with the filter whose pattern is given: the path is completed with the
  // filter's extension; when saving, the subject and description typed must be storable. False keeps the
  // dialog open (the reason was shown).
  bool Confirm(std::string& path, const std::string& pattern);

  bool open() const { return open_; }
  std::string subject, description;
  bool fields_enabled;

 private:
  CKFolder* fit_;
  bool open_;
  UiServices& ui_;
};

// The pattern of the filter pair at `index` of a filter text ("name|pattern|name|pattern|"); empty
// when there is none.
std::string FilterPattern(const std::string& filter, int index);
// The filter text as the toolkit takes it: no empty trailing pairs; every file when there is none.
std::string ToolkitFilter(const std::string& filter);

}  // namespace treasure
