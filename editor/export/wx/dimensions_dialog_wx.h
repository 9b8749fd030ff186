// The Dimensions dialog (template 161): the picture size in inches, centimetres or pixels. A thin wx form
// over DimensionsModel; the title view's Dimensions command shows it modally and reads the model on OK.
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "editor/export/dimensions_values.h"

namespace editor::exporting {

class DimensionsDialog : public wxDialog {
 public:
  DimensionsDialog(wxWindow* parent, const DimensionsInput& input, const std::string& description);
  const DimensionsModel& model() const { return model_; }
  // What OK does; false keeps the dialog open with the focus on the field to correct.
  bool Accept();
  void ChooseUnit(int unit);
  void UseBackgroundSize();

 private:
  void show();
  DimensionsModel model_;
  wxTextCtrl *width_, *height_;
  wxChoice* unit_;
  wxButton* background_;
};

}  // namespace editor::exporting
