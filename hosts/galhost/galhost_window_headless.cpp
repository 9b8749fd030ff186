// A build without the toolkit has no Treasure window to show.
#include "hosts/galhost/galhost_window.h"

namespace galhost {

bool run_treasure_window(wxWindow*&, const WindowPlacement&, std::ostream&, std::string& error) {
  error = "this build of galhost has no windows";
  return false;
}

void end_treasure_window(wxWindow*&) {}

}  // namespace galhost
