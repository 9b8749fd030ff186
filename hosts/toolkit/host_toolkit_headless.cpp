// A build without the toolkit shows no windows.
#include "hosts/toolkit/host_toolkit.h"

namespace hosts {

bool start_toolkit(const char* program_name, std::string& error) {
  error = std::string("this build of ") + program_name + " has no windows";
  return false;
}

void end_toolkit() {}

}  // namespace hosts
