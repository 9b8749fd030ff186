// What the attribute pages ask of the frame that holds them: its bars record (the mouse mode the mode
// buttons show), the routing of the commands their buttons send as menu commands would be, and the
// "Adjust:" choice of the light-and-colour pages. The frame fills it when it makes the pages; the pages
// know no more of the frame.
#pragma once

#include <functional>

#include "editor/view/frame_controls.h"

namespace editor::wxui {

struct PageHost {
  FrameBarsState* bars = nullptr;
  std::function<void(int commandId)> sendCommand;
  std::function<void(int selection)> adjust;
};

}  // namespace editor::wxui
