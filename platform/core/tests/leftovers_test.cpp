/*
 * Plants three folders in a private TMPDIR, then makes and destroys a ScopedTempFolder there, to
 * see which of them are swept and that its own folder goes with it.
 */
#include "platform/core/leftovers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace fs = std::filesystem;
using platform::core::ScopedTempFolder;

TEST(ScopedTempFolder, IsPrivateGoneAfterwardsAndSweepsWhatKilledRunsLeft) {
  const fs::path tmp = kx::testing::fresh_output_dir("tmp");
  kx::testing::ScopedEnv env("TMPDIR", tmp.string());
  const fs::path killed = tmp / ("viohost-" + std::to_string(kx::testing::gone_pid()) + ".Ab12Cd");
  // The parent process is alive while the test runs, so a folder bearing its number must stay.
  const fs::path running = tmp / ("viohost-" + std::to_string(::getppid()) + ".Ab12Cd");
  // The process is gone here too, but the extra x makes it another program's prefix, which the
  // sweep must not match.
  const fs::path unrelated = tmp / ("viohostx-" + std::to_string(kx::testing::gone_pid()) + ".Ab12Cd");
  for (const fs::path& d : {killed, running, unrelated}) {
    fs::create_directories(d / "inner");
    std::ofstream(d / "inner" / "viohost.ini") << "[x]\n";
  }
  fs::path made;
  {
    ScopedTempFolder folder("viohost-");
    made = folder.path();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.parent_path(), tmp);
    EXPECT_EQ(made.filename().string().rfind(platform::core::leftover_name_prefix("viohost-"), 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file inside means that removal has to empty the folder first.
    std::ofstream(made / "viohost.ini") << "[x]\n";
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(running / "inner" / "viohost.ini"));
  EXPECT_TRUE(fs::exists(unrelated));
}
