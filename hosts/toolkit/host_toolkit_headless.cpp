// A build without the toolkit shows no windows.
#include "hosts/toolkit/host_toolkit.h"

namespace hosts {

bool start_toolkit(const char*, std::string& error) {
  error = "this build has no windows";
  return false;
}

void end_toolkit() {}

}  // namespace hosts
