// galhost named a FIFO, as a gallery or as its script: refused at once with the open message, no hang.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include "hosts/galhost/tests/galhost_fixture.h"

using galhost_test::Environment;
using galhost_test::run_galhost;

TEST(GalhostSpecialFiles, FifoIsRefusedAsAGalleryAndAsAScript) {
  Environment env;
  const std::string fifo = (env.settings / "pipe.gal").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto joined = [](const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  };
  auto r = run_galhost(env, {"open", fifo}, std::chrono::seconds(20));
  EXPECT_EQ(r.status, 1) << joined(r.lines);  // -1: killed at the limit, hanging
  EXPECT_NE(joined(r.lines).find("Unable to open file " + fifo + ": not a regular file"), std::string::npos)
      << joined(r.lines);
  r = run_galhost(env, {"--script", fifo}, std::chrono::seconds(20));
  EXPECT_EQ(r.status, 2) << joined(r.lines);
}
