/*
 * Turns a LOGFONT into positions in a font dialog's lists and turns the picked positions back into
 * a LOGFONT. StartFontChoice settles the face list first, because the face it stores is an index
 * into that sorted list and ChosenLogFont reads the name back through it. Both clamp the points to
 * the same range, so a round trip can change a size or weight the dialog does not offer.
 */
#include "gallery/treasure/font_choice.h"

#include <algorithm>
#include <cstring>

#include "platform/core/mul_div.h"
#include "platform/core/windows_1252.h"

namespace treasure {
namespace {

constexpr LONG kWeightRegular = 400, kWeightBold = 700;

int find_face(const std::vector<std::string>& faces, const std::string& name) {
  const std::string wanted = platform::core::cp1252_fold_case(name);
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (platform::core::cp1252_fold_case(faces[i]) == wanted) return static_cast<int>(i);
  return -1;
}

}  // namespace

FontChoice StartFontChoice(std::vector<std::string> faces, const LOGFONTA& lf, const std::string& drawn_face,
                           int pixels_per_inch) {
  FontChoice c;
  // Sorted, once each, and only faces whose names a LOGFONT holds whole.
  std::erase_if(faces, [](const std::string& f) { return !platform::win::face_name_fits(f); });
  // unique drops only adjacent equals, so the sort must come first.
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  c.faces = std::move(faces);
  const std::string face(lf.lfFaceName.data(), strnlen(lf.lfFaceName.data(), lf.lfFaceName.size()));
  c.face = find_face(c.faces, face);
  if (c.face < 0) c.face = find_face(c.faces, drawn_face);
  if (c.face < 0) c.face = c.faces.empty() ? -1 : 0;
  // A weight of 700 or more counts as bold, so 600 starts as regular and comes back as 400.
  c.style = (lf.lfWeight >= kWeightBold ? kStyleBold : kStyleRegular) | (lf.lfItalic ? kStyleItalic : 0);
  const LONG pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  // 12 pixels at 96 per inch give 12 * 72 / 96 = 9 points; a zero height gives 0, raised to 6
  // below.
  const int points = pixels_per_inch > 0 ? platform::core::MulDiv(pixels, 72, pixels_per_inch) : kMinFontPoints;
  c.points = std::clamp(points, kMinFontPoints, kMaxFontPoints);
  return c;
}

LOGFONTA ChosenLogFont(const FontChoice& c, int pixels_per_inch) {
  LOGFONTA lf;
  const int points = std::clamp(c.points, kMinFontPoints, kMaxFontPoints);
  lf.lfHeight = -platform::core::MulDiv(points, pixels_per_inch > 0 ? pixels_per_inch : 96, 72);
  lf.lfWeight = (c.style & kStyleBold) ? kWeightBold : kWeightRegular;
  lf.lfItalic = (c.style & kStyleItalic) ? 1 : 0;
  if (c.face >= 0 && static_cast<std::size_t>(c.face) < c.faces.size()) {
    const std::string& face = c.faces[static_cast<std::size_t>(c.face)];
    // The strict comparison leaves room for a terminating null.
    if (face.size() < lf.lfFaceName.size()) std::memcpy(lf.lfFaceName.data(), face.data(), face.size());
  }
  return lf;
}

}  // namespace treasure
