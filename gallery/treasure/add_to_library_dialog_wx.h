// CAddToLibraryDlg on wx: the folder tree of a gallery, the name and annotation edits and the item's
// picture; it runs AddToLibraryModel for AddItemToTW, AddItemsToLibrary and GetTargetPath.
#pragma once

#include "gallery/treasure/add_to_library.h"

class wxWindow;

namespace treasure {

// Shows the dialog owned by `owner` (the Treasure window when there is one); the message boxes go
// through `ui`.
class WxAddToLibraryRunner : public AddToLibraryRunner {
 public:
  explicit WxAddToLibraryRunner(wxWindow* owner);
  ~WxAddToLibraryRunner() override;
  int run(AddToLibraryModel& model, const std::string& caption) override;
  TreeControl& tree() override;

 private:
  class Dialog;
  Dialog* dialog_;
};

// Message boxes for code that runs without the Treasure window (the host's items added to a library).
UiServices& standalone_ui();

}  // namespace treasure
