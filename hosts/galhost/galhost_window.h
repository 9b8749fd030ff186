// galhost's "window" command: the Treasure window of libgalwin.so on the document's galleries, made and
// shown through the library's window functions as a host program does, and run until the user closes it.
// The toolkit starts on first use (under the program's name "galhost", which names the window's settings
// section); announcements of other processes are handled while the window runs and written as "notify"
// lines, the library's calls to the host as "callback" and "item-proc" lines (galhost_callbacks.h).
#pragma once

#include <ostream>
#include <string>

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

}  // namespace galhost
