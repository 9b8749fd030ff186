// Builds without a toolkit have no windows.
#include "hosts/viohost/viohost_toolkit.h"

namespace viohost {

bool CommandToolkit::start(std::string& error) {
  error = "this build has no windows";
  return false;
}

CommandToolkit::~CommandToolkit() = default;

}  // namespace viohost
