// Builds without a GUI toolkit have only the headless window services.
#include "platform/win/win_window.h"

namespace platform::win {
WindowSystem* toolkit_window_system() { return nullptr; }
}  // namespace platform::win
