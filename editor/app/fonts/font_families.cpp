/*
 * Builds the sorted list of title faces. It starts from the enumerated TrueType families, then
 * asks the font mapper for the file behind three standard names. A missing name joins the list
 * when its file differs from the one an unknown name gets.
 */
#include "editor/app/fonts/font_families.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_font.h"

namespace editor {
namespace {

std::string resolved_file(const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = -20;
  lf.lfWeight = 400;
  // The zeroed struct and the bound of size - 1 keep the last byte as terminator, so a longer name
  // is cut.
  std::strncpy(lf.lfFaceName.data(), face, lf.lfFaceName.size() - 1);
  platform::gdi::HFONT font = platform::gdi::CreateFontIndirectA(&lf);
  if (font == nullptr) return {};
  std::string path = platform::gdi::FontFilePath(font);
  // The path is held in its own string, so the font can be released before returning.
  platform::gdi::DeleteObject(font);
  return path;
}

}  // namespace

std::vector<std::string> TitleFontFamilies() {
  std::vector<std::string> families = platform::gdi::EnumTrueTypeFamilies();
  // What an unknown name falls back to: a standard name that resolves elsewhere has a real stand-in.
  const std::string fallback = resolved_file("\x01no-such-face");
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    if (std::find(families.begin(), families.end(), face) != families.end()) continue;
    const std::string file = resolved_file(face);
    if (!file.empty() && file != fallback) families.push_back(face);
  }
  std::sort(families.begin(), families.end());
  return families;
}

}  // namespace editor
