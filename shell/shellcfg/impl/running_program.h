// The single-instance rule of the sibling menu: a program whose top-level window of the listed class is
// already on the display is raised and given the focus instead of being started again.
#pragma once

#include <string>

namespace shellcfg {

// True when a top-level window whose class (the X11 WM_CLASS class or instance name, compared without
// regard to case) equals `window_class` exists; it is then shown, raised and activated.
bool raise_running_program(const std::string& window_class);

}  // namespace shellcfg
