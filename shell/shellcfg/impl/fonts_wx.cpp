#include "shell/shellcfg/impl/fonts_wx.h"

#include <wx/app.h>
#include <wx/gdicmn.h>

#include "shell/shellcfg/impl/shellcfg_state.h"

namespace shellcfg {

int screen_pixels_per_inch() {
  if (wxTheApp == nullptr) return 96;
  const int ppi = wxGetDisplayPPI().y;
  return ppi > 0 ? ppi : 96;
}

wxFont font_from_logfont(const LOGFONTA& f) {
  const int pixels = f.lfHeight < 0 ? -f.lfHeight : (f.lfHeight > 0 ? f.lfHeight : 13);
  wxFontInfo info(wxSize(0, pixels));
  info.FaceName(wxString(f.lfFaceName.data()));
  if (f.lfWeight >= 700) info.Bold();
  if (f.lfItalic) info.Italic();
  if (f.lfUnderline) info.Underlined();
  wxFont font(info);
  if (!font.IsOk()) font = wxFont(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_SWISS));
  return font;
}

}  // namespace shellcfg
