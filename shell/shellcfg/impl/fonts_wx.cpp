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
  // A negative height is the em in pixels, which the font's points give at the screen's resolution; the
  // toolkit's pixel size is a whole line (leading included) and would make the text a size or two smaller.
  // A positive height is such a line.
  auto sized = [&f] {
    if (f.lfHeight < 0) return wxFontInfo(-f.lfHeight * 72.0 / screen_pixels_per_inch());
    return wxFontInfo(wxSize(0, f.lfHeight > 0 ? f.lfHeight : 13));
  };
  wxFontInfo info = sized();
  info.FaceName(wxString(f.lfFaceName.data()));
  if (f.lfWeight >= 700) info.Bold();
  if (f.lfItalic) info.Italic();
  if (f.lfUnderline) info.Underlined();
  wxFont font(info);
  if (!font.IsOk()) font = wxFont(sized().Family(wxFONTFAMILY_SWISS));
  return font;
}

}  // namespace shellcfg
