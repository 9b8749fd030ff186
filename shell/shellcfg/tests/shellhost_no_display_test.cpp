// The host program without a display: every mode that needs a window says so and ends with a failure
// status, never by a signal of the toolkit's; the mode that needs none still runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_support.h"

TEST(ShellhostWithoutADisplay, SaysSoAndEnds) {
  const std::vector<std::string> no_display = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", KX_SHELLHOST};
  const std::vector<std::vector<std::string>> modes = {{"menu"}, {"splash"}, {"about", "100"}, {"agreement", "100"}};
  for (const auto& mode : modes) {
    std::vector<std::string> argv = no_display;
    argv.insert(argv.end(), mode.begin(), mode.end());
    const auto r = kx::testing::run(argv);
    EXPECT_EQ(r.status, 1) << mode[0] << ": " << r.output;  // -1: ended by a signal
    EXPECT_EQ(r.output, "shellhost: no display (the window toolkit cannot start)\n") << mode[0];
  }
  std::vector<std::string> info = no_display;
  info.push_back("info");
  const auto r = kx::testing::run(info);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("section 5 IAC_E\n"), std::string::npos) << r.output;
}
