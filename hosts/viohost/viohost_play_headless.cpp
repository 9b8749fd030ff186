// Builds without a toolkit have no window to play in.
#include "hosts/toolkit/host_toolkit.h"
#include "hosts/viohost/viohost_commands.h"

namespace viohost {
namespace {
int no_windows(std::ostream& err) {
  std::string why;
  hosts::start_toolkit("viohost", why);
  err << why << "\n";
  return 1;
}
}  // namespace

int run_play(const VioPlugin&, const std::string&, double, std::ostream&, std::ostream& err) { return no_windows(err); }

int play_preview(const VioPlugin&, vio::KvSaveInfo&, vio::KvSaveProc, std::ostream&, std::ostream& err) {
  return no_windows(err);
}

}  // namespace viohost
