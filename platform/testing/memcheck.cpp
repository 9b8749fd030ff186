/*
 * Builds the leading arguments for running a program under valgrind, and tells whether that can
 * work here; env sets the variable for that run alone.
 */
#include "platform/testing/memcheck.h"

#include "platform/testing/test_support.h"

namespace kx::testing {

std::vector<std::string> memcheck_command() {
  return {"env",
          "JSIMD_FORCENONE=1",
          "valgrind",
          "--quiet",
          "--error-exitcode=" + std::to_string(kMemcheckErrorStatus),
          "--leak-check=no",
          "--suppressions=" + (source_dir() / "platform/testing/memcheck.supp").string()};
}

bool memcheck_usable() { return !sanitized_build() && have_program("valgrind"); }

}  // namespace kx::testing
