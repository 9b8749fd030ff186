// Starting a listed program: an argument vector (never a shell), started in the program's own folder
// without changing the caller's current folder. The child is reaped in the background.
#pragma once

#include <string>

namespace shellcfg {

enum class LaunchResult { Started, NoFile, Failed };

LaunchResult launch_program(const std::string& path, const std::string& directory);

}  // namespace shellcfg
