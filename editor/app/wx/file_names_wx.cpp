/*
 * Converts file names both ways with the toolkit's file-name conversion; a name that yields no
 * bytes becomes an empty string.
 */
#include "editor/app/wx/file_names_wx.h"

#include <wx/strconv.h>

namespace editor::wxui {

wxString FileNameText(const std::string& bytes) { return wxString(bytes.c_str(), *wxConvFileName, bytes.size()); }

std::string FileNameBytes(const wxString& text) {
  const wxCharBuffer bytes = text.fn_str();
  return bytes.data() != nullptr ? std::string(bytes.data(), bytes.length()) : std::string();
}

}  // namespace editor::wxui
