// The host program without a display: every mode that needs a window says so and ends with a failure
// status, never by a signal of the toolkit's; the mode that needs none still runs, and so does the usage.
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

namespace {

// One stream of the host's: "out" or "err", the other thrown away.
kx::testing::RunResult shellhost_stream(const std::string& stream, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"env",
                                   "-u",
                                   "DISPLAY",
                                   "-u",
                                   "WAYLAND_DISPLAY",
                                   "sh",
                                   "-c",
                                   std::string("exec \"$0\" \"$@\" ") + (stream == "out" ? "2" : "1") + ">/dev/null",
                                   KX_SHELLHOST};
  argv.insert(argv.end(), args.begin(), args.end());
  return kx::testing::run(argv);
}

}  // namespace

TEST(ShellhostWithoutADisplay, UsageNamesTheModes) {
  for (const char* help : {"--help", "-h"}) {
    const auto r = shellhost_stream("out", {help});
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.output.rfind("usage: shellhost [--library FILE] info\n", 0), 0u) << r.output;
    for (const char* mode : {"menu [--exec N]", "splash", "about [MS]", "agreement [MS]"})
      EXPECT_NE(r.output.find(std::string("shellhost [--library FILE] ") + mode + "\n"), std::string::npos) << mode;
    EXPECT_NE(r.output.find("closed after MS milliseconds (1000)"), std::string::npos);
  }
  const std::string usage = shellhost_stream("out", {"--help"}).output;
  // A mode it does not know, or none, or a mode with words it does not take: the usage, as an error.
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"bogus"}, {"about", "soon"}, {"agreement", "100", "200"}, {"menu", "--exec"}, {"info", "more"}};
  for (const auto& args : wrong) {
    const auto r = shellhost_stream("err", args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.output, usage);
  }
}
