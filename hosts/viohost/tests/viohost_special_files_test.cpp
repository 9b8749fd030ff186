// viohost named a FIFO as its clip: refused at once with the open message instead of hanging in open(2).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

TEST(ViohostSpecialFiles, FifoIsRefused) {
  kx::testing::ScopedSettingsRoot settings;
  const std::filesystem::path dir = kx::testing::fresh_output_dir("vio-special");
  const std::filesystem::path fifo = dir / "pipe.flc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char* command : {"info", "read"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args{"timeout", "20", VIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY, command, fifo.string()};
    if (std::string(command) == "read") args.push_back(dir.string());
    const auto r = kx::testing::run(args);
    EXPECT_EQ(r.status, 1) << r.output;  // 124: the time limit ended a hang
    EXPECT_NE(r.output.find("Unable to open file " + fifo.string() + ": not a regular file"), std::string::npos)
        << r.output;
  }
}
