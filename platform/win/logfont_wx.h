// A stored logical font as the toolkit's font. A negative height is the em in pixels: the font's points at
// the screen's resolution (the toolkit's own pixel size is a whole line, leading included, and would draw the
// text a size or two smaller). A positive height is such a line, and 0 asks for the caller's default line.
#pragma once

#include <wx/app.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "platform/win/win_records.h"

namespace platform::win {

inline int ScreenPixelsPerInch() {
  if (wxTheApp == nullptr) return 96;
  const int ppi = wxGetDisplayPPI().y;
  return ppi > 0 ? ppi : 96;
}

// A face that is not installed, or none named, falls back to the toolkit's sans-serif face.
inline wxFont FontOfLogFont(const LOGFONTA& f, int default_line) {
  auto sized = [&f, default_line] {
    if (f.lfHeight < 0) return wxFontInfo(-f.lfHeight * 72.0 / ScreenPixelsPerInch());
    return wxFontInfo(wxSize(0, f.lfHeight > 0 ? f.lfHeight : default_line));
  };
  wxFontInfo info = sized();
  if (f.lfFaceName[0] != '\0') info.FaceName(wxString::FromUTF8(f.lfFaceName.data()));
  else info.Family(wxFONTFAMILY_SWISS);
  if (f.lfWeight >= 700) info.Bold();
  if (f.lfItalic) info.Italic();
  if (f.lfUnderline) info.Underlined();
  wxFont font(info);
  if (!font.IsOk()) font = wxFont(sized().Family(wxFONTFAMILY_SWISS));
  return font;
}

}  // namespace platform::win
