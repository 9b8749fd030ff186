// State PAL keeps from its start-up.
#pragma once

#include <string>

namespace pal {
// The library's own folder followed by "VIO/VIO.HLP>D".
const std::string& help_path();
}  // namespace pal
