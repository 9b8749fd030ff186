// The item font dialog of the preferences ("&Police..."): the faces to choose from, four styles and the
// point sizes 6 to 18, started from a LOGFONT and giving one back. The wx dialog (font_dialog_wx.cpp)
// shows the lists; tests drive this logic directly.
#pragma once

#include <string>
#include <vector>

#include "platform/win/win_records.h"

namespace treasure {

constexpr int kMinFontPoints = 6, kMaxFontPoints = 18;

enum FontStyle : int { kStyleRegular = 0, kStyleItalic = 1, kStyleBold = 2, kStyleBoldItalic = 3 };

struct FontChoice {
  std::vector<std::string> faces;  // in the order shown
  int face = 0;                    // index into faces; -1 when there is none
  int style = kStyleRegular;
  int points = 8;
};

// The dialog's start, with `faces` sorted and only those a LOGFONT can name: the LOGFONT's face when it is listed
// (letter case ignored), else `drawn_face` (the face the toolkit draws that font with), else the first; its style; its
// height in points at `pixels_per_inch`, brought into 6 to 18.
FontChoice StartFontChoice(std::vector<std::string> faces, const LOGFONTA& lf, const std::string& drawn_face,
                           int pixels_per_inch);
// The LOGFONT of what was chosen: the face, the weight and italic flag of the style, and the height in
// pixels (negative: the character height) of the points at `pixels_per_inch`.
LOGFONTA ChosenLogFont(const FontChoice& choice, int pixels_per_inch);

}  // namespace treasure
