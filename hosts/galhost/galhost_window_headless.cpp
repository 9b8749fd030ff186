// A build without the toolkit has no Treasure window to show.
#include "gallery/galwin.h"
#include "hosts/galhost/galhost_window.h"

namespace galhost {

bool run_treasure_window(wxWindow*&, const WindowPlacement&, std::ostream&, std::string& error) {
  error = "this build of galhost has no windows";
  return false;
}

void end_treasure_window(wxWindow*&) {}

int offer_items(std::uint32_t, std::vector<CKItem*> items, const std::string&, bool, std::ostream&,
                std::string& error) {
  for (CKItem* item : items) delete item;
  error = "this build of galhost has no windows";
  return -1;
}

}  // namespace galhost
