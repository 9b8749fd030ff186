// OpenDML files whose indexes claim far more than they hold, read through viohost under an address-space
// limit: a super index naming one part a hundred thousand times, and parts laid over one another so that
// each names the next ones' bytes as its entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/crafted_files.h"
#include "platform/testing/test_support.h"
#include "platform/vfw/tests/odml_fixture.h"

namespace {

namespace fs = std::filesystem;

// viohost under a 1 GB address space and a 60-second time limit.
kx::testing::RunResult viohost(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"prlimit", "--as=1073741824", "timeout", "60", VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return kx::testing::run(argv);
}

class AviplugIndexBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kx::testing::sanitized_build())
      GTEST_SKIP() << "no address-space limit can be set on a sanitized program, and LeakSanitizer takes the "
                      "blocks the media libraries keep for leaks once viohost unloads the plug-in";
    ASSERT_TRUE(kx::testing::have_program("prlimit"));
  }
};

TEST_F(AviplugIndexBounds, APartNamedOverAndOverIsReadOnce) {
  // 100,000 names of one 8,000-entry part: 800 million samples if each naming were followed.
  const fs::path file = kx::testing::output_path("repeated.avi");
  kx::testing::write_bytes(file, vfw_test::odml_part_named_often(100000, 8000));
  auto r = viohost({"info", file.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("frames: 1\n"), std::string::npos) << r.output;
  fs::path dir = kx::testing::fresh_output_dir("repeated.frames");
  r = viohost({"read", file.string(), dir.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(fs::file_size(dir / "frame00000.bmp"), 54u + vfw_test::kOdmlFrameBytes);
}

TEST_F(AviplugIndexBounds, PartsClaimingMoreSamplesThanTheFileHoldsAreRefused) {
  // About 32 million samples claimed in a file of some 200 KB.
  const fs::path file = kx::testing::output_path("overlapping.avi");
  kx::testing::write_bytes(file, vfw_test::odml_overlapping_parts(4000));
  auto r = viohost({"info", file.string()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("file information: error 4020, module 17101, place 7.03: the file's data cannot be read"),
            std::string::npos)
      << r.output;
}

}  // namespace
