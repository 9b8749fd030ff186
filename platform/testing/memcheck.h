// Running one of our programs under valgrind's Memcheck from a test, so that every byte it writes to a
// file was set and every read stays inside its blocks:
//   auto argv = kx::testing::memcheck_command(); argv.push_back(PROGRAM); ...
//   auto r = kx::testing::run(argv); r.status == kx::testing::kMemcheckErrorStatus means Memcheck found one
#pragma once

#include <string>
#include <vector>

namespace kx::testing {

// The status a program run by memcheck_command() ends with when Memcheck found an error.
inline constexpr int kMemcheckErrorStatus = 99;

// The command line a program runs under. Leaks are not looked at (the media libraries keep blocks for the
// life of the process); the project's suppressions name the outside libraries' own false reports.
// libjpeg-turbo runs its portable code there: its vector code reads the padding of its own rows, and
// Memcheck, unable to follow those instructions lane by lane, reports the pixels beside the padding as
// unset though they are not (the same pixels whatever the heap held).
std::vector<std::string> memcheck_command();
// False in the sanitizer build, whose programs Memcheck cannot run, and where valgrind is missing.
bool memcheck_usable();

}  // namespace kx::testing
