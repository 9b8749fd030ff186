// A file's name between the system, where it is bytes, and the toolkit, where it is text: a name that is
// no UTF-8 text (an older file system's, another locale's) goes through the toolkit's own conversion of
// file names and comes back byte for byte, where UTF-8 would drop it.
#pragma once

#include <wx/string.h>

#include <string>

namespace editor::wxui {

wxString FileNameText(const std::string& bytes);
std::string FileNameBytes(const wxString& text);

}  // namespace editor::wxui
