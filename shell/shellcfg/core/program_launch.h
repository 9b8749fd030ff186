// Starting another program: an argument vector (never a shell), in a given folder, without changing the
// caller's current folder. The program is started detached (through an intermediate process that ends at
// once), so the caller neither reaps it nor keeps a thread for it: a library that starts programs can be
// unloaded at any time.
#pragma once

#include <string>
#include <vector>

namespace shellcfg {

enum class LaunchResult { Started, NoFile, Failed };

// Starts argv[0] (searched on PATH when search_path is set) in `directory` (the current one when empty).
// NoFile when the program cannot be found, Failed when it cannot be started.
LaunchResult spawn_detached(const std::vector<std::string>& argv, const std::string& directory, bool search_path);

// A listed program: its file must exist as a regular file; started from its own folder.
LaunchResult launch_program(const std::string& path, const std::string& directory);

}  // namespace shellcfg
