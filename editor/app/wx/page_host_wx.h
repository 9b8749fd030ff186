// What the attribute pages ask of the frame that holds them: its bars record (the mouse mode the mode
// buttons show), the routing of the commands their buttons send as menu commands would be, and the
// "Adjust:" choice of the light-and-colour pages. CMainFrame implements it; the pages know no more of the
// frame.
#pragma once

#include "editor/view/frame_controls.h"

namespace editor::wxui {

class PageHost {
 public:
  virtual ~PageHost() = default;
  virtual FrameBarsState& Bars() = 0;
  virtual void SendCommand(int commandId) = 0;
  virtual void OnAdjustCombo(int selection) = 0;
};

}  // namespace editor::wxui
