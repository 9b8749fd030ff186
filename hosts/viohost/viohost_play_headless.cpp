// Builds without a toolkit have no window to play in.
#include "hosts/viohost/viohost_commands.h"

namespace viohost {

int run_play(const VioPlugin&, const std::string&, double, std::ostream&, std::ostream& err) {
  err << "this build has no windows to play in\n";
  return 1;
}

int play_preview(const VioPlugin&, vio::KvSaveInfo&, vio::KvSaveProc, std::ostream&, std::ostream& err) {
  err << "this build has no windows to play in\n";
  return 1;
}

}  // namespace viohost
