// Builds without a toolkit have no playback window.
#include "plugins/aviplug/player_window.h"

namespace aviplug {

std::unique_ptr<PlayerWindow> create_player_window(HWND, PlayerWindowHost&) { return nullptr; }
void notify_window(HWND, int) {}
void run_later(std::function<void()> task) { task(); }
void dispose_later(std::unique_ptr<PlayerWindow>) {}

}  // namespace aviplug
