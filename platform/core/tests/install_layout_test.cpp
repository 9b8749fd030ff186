/*
 * Checks which data folder is derived from a program's path, over three folder trees of which only
 * the first has a share folder.
 */
#include "platform/core/install_layout.h"

#include <gtest/gtest.h>

#include "platform/testing/test_support.h"

namespace fs = std::filesystem;

TEST(InstallLayout, DataOfAnInstalledProgramIsInShareElseBesideIt) {
  const fs::path root = kx::testing::fresh_output_dir("layout");
  fs::create_directories(root / "prefix/bin");
  fs::create_directories(root / "prefix/share/titleforge");
  fs::create_directories(root / "build/editor");
  fs::create_directories(root / "bare/bin");
  EXPECT_EQ(platform::core::data_folder(root / "prefix/bin/titleforge"), root / "prefix/share/titleforge");
  EXPECT_EQ(platform::core::data_folder(root / "build/editor/titleforge"), root / "build/editor");
  // A bin folder alone is not enough: without share/titleforge beside it, the program's own folder
  // is the answer.
  EXPECT_EQ(platform::core::data_folder(root / "bare/bin/titleforge"), root / "bare/bin");
}
