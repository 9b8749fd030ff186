// galhost's windows: for "window", the Treasure window of libgalwin.so on the document's galleries, made and
// shown through the library's window functions as a host program does, and run until the user closes it;
// for "offer", the library's add-to-library dialog. The toolkit starts on first use (under the program's
// name "galhost", which names the window's settings section); announcements of other processes are handled
// while a window runs and written as "notify" lines, the library's calls to the host as "callback" and
// "item-proc" lines (galhost_callbacks.h).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class CKItem;
class wxWindow;

namespace galhost {

struct WindowPlacement {
  int x = 40, y = 40, width = 780, height = 520;  // the first time, when no place was saved
  int tree_width = -1;                            // -1: the width the window saved
  bool given = false;  // placed by the command, rather than where the window was saved (or left when shown again)
};

// False with `error` when there is no window to show (no display, or a build without the toolkit).
bool run_treasure_window(wxWindow*& window, const WindowPlacement& at, std::ostream& out, std::string& error);
// Destroys the window, which writes its settings, and ends the toolkit when this module started it.
void end_treasure_window(wxWindow*& window);

// The host's items offered through the library's add-to-library dialog, as a host offers them: into the
// gallery of `handle` (AddItemToTW; with `make_current` the chosen folder becomes the current one), or with
// handle 0 into the library gallery (AddItemsToLibrary). The dialog starts at the folder `at` (empty: the
// gallery's current one). The items are the library's from the call on. Answers the dialog's answer (1 for
// OK), 0 when the library gallery could not be opened, or -1 with `error` when no window can be shown.
int offer_items(std::uint32_t handle, std::vector<CKItem*> items, const std::string& at, bool make_current,
                std::ostream& out, std::string& error);

}  // namespace galhost
