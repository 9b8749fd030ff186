// Files written by the FLIC coders, decoded by ffmpeg's FLIC decoder: the frames and palettes must be exactly
// those the writer was given.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/testing/test_support.h"
#include "plugins/flicplug/tests/flic_ffmpeg_fixture.h"

namespace flic::testing {
namespace {

TEST(FlicFfmpeg, DecodesToTheFramesWritten) {
  ASSERT_TRUE(kx::testing::have_program("ffmpeg"));
  for (const ClipCase& c : clip_cases()) {
    SCOPED_TRACE(c.name);
    const Clip clip = c.make();
    const auto file = write_flic(clip);
    const auto in = kx::testing::output_path(std::string(c.name) + c.extension());
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    expect_ffmpeg_decodes_to(in, kx::testing::output_path(std::string(c.name) + ".raw"), clip);
  }
}

}  // namespace
}  // namespace flic::testing
