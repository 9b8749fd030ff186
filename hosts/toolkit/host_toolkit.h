// The window toolkit of a command-line host, started when a command first shows a window (the program's
// name given here names the settings its windows keep) and ended when the host ends.
//   std::string why;
//   if (!hosts::start_toolkit("fiohost", why)) { std::cerr << why << "\n"; return 1; }
#pragma once

#include <string>

namespace hosts {

// True when the toolkit runs (already, in a program of ours that runs it itself); false with `error` when
// it cannot start (no display, or a build without the toolkit).
bool start_toolkit(const char* program_name, std::string& error);
// Ends the toolkit when start_toolkit started it.
void end_toolkit();

}  // namespace hosts
