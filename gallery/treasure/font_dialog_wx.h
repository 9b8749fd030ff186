// The item font dialog of the preferences ("&Police..."): faces, styles and the point sizes 6 to 18 in
// three lists, with a sample, on the logic of font_choice.h.
#pragma once

#include <wx/dialog.h>

#include "gallery/treasure/font_choice.h"

class wxListBox;
class wxStaticText;

namespace treasure {

// The lists carry the platform font dialog's control ids.
constexpr int kFontFaceList = 1136, kFontStyleList = 1137, kFontSizeList = 1138;

class FontDialog : public wxDialog {
 public:
  // Starts from `lf`; `drawn` is the toolkit's font for it, whose face is chosen when lf's is not listed.
  FontDialog(wxWindow* owner, const LOGFONTA& lf, const wxFont& drawn);
  const FontChoice& choice() const { return choice_; }
  LOGFONTA chosen() const;

 private:
  void ShowSample();

  FontChoice choice_;
  int pixels_per_inch_ = 96;
  wxListBox* faces_ = nullptr;
  wxListBox* styles_ = nullptr;
  wxListBox* sizes_ = nullptr;
  wxStaticText* sample_ = nullptr;
};

// The toolkit's font for a LOGFONT (platform::win::FontOfLogFont; a line of 11 pixels when it has no height).
wxFont FontFromLogFont(const LOGFONTA& lf);
// The face the toolkit draws `font` with (its own face when installed, else the one the system put in its
// place); empty when it cannot tell.
std::string DrawnFace(const wxFont& font);

}  // namespace treasure
