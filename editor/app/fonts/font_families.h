// The faces the font combo of the Standard tool bar offers: the installed TrueType families, plus the
// platform's standard face names (Arial, Times New Roman, Courier New) where the font configuration serves
// them with a metric-compatible face, so that titles made elsewhere keep their face.
#pragma once

#include <string>
#include <vector>

namespace editor {

std::vector<std::string> TitleFontFamilies();

}  // namespace editor
