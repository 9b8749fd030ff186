/*
 * Any argument starting with "-" counts as a switch, but "/" needs an exact name: "/pt" is one,
 * "/home/pt" is not.
 */
#include "editor/app/wx/command_line.h"

namespace editor::wxui {

bool IsCommandLineSwitch(const wxString& a) {
  if (a.StartsWith("-")) return true;
  if (!a.StartsWith("/")) return false;
  const wxString s = a.Mid(1);
  return s == "p" || s == "pt" || s == "dde" || s == "Embedding" || s == "Automation" || s == "Unregister";
}

}  // namespace editor::wxui
