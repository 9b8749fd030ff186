// Helpers for tests: where a test writes its files, and running an outside program to check our output.
//   auto dir = kx::testing::output_dir();           // $KX_TEST_OUTPUT, else a temporary folder removed at exit
//   auto path = kx::testing::output_path("x.gif");  // file named after the running test
//   auto r = kx::testing::run({"ffprobe", "-v", "error", file}); r.status, r.output
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kx::testing {

std::filesystem::path output_dir();
// A path in output_dir() named "<Suite>.<Test>.<suffix>" after the running GoogleTest test.
std::filesystem::path output_path(const std::string& suffix);
// An empty folder named like output_path(suffix), made (or emptied) now, readable by the user only.
std::filesystem::path fresh_output_dir(const std::string& suffix);
// The repository's source folder (for fixtures) and shared data folder beside it.
std::filesystem::path source_dir();

struct RunResult {
  int status = -1;     // exit status, or -1 when the program could not be started or was killed
  std::string output;  // standard output and standard error, interleaved
};
// Runs a program with an argument vector (never a shell), optionally feeding standard input.
RunResult run(const std::vector<std::string>& argv, const std::string& input = {});
// The pid of a process that has exited and been reaped, so surely names no process.
int gone_pid();
// True when a program of this name is on PATH.
bool have_program(const std::string& name);
// True in the sanitizer build. Its programs cannot run under an address-space limit (the sanitizer's shadow
// memory takes terabytes of it), and LeakSanitizer takes what a media library keeps for good for a leak
// once a host unloads the plug-in that loaded it.
bool sanitized_build();

}  // namespace kx::testing
