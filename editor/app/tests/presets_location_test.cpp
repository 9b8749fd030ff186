#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/app/startup/presets_location.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

struct PresetsLocation : ::testing::Test {
  void SetUp() override {
    root = kx::testing::output_path("root");
    fs::remove_all(root);
    shipped = root / "program" / "Presets";
    user = root / "user" / "Presets";
    fs::create_directories(shipped);
    for (const char* name : {"Gallery.kpf", "Style.kpf", "0a1b2c0.ktf"}) std::ofstream(shipped / name) << name;
  }
  fs::path root, shipped, user;
};

TEST_F(PresetsLocation, TheShippedFilesAreCopiedOnceIntoTheUsersFolder) {
  EXPECT_EQ(SeedUserPresetsFolder(shipped, user), user.string() + "/");
  int files = 0;
  for (const auto& e : fs::directory_iterator(user)) {
    ++files;
    std::ifstream in(e.path());
    std::string text;
    in >> text;
    EXPECT_EQ(text, e.path().filename().string());
  }
  EXPECT_EQ(files, 3);
  EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);
  // Only the user's folder remains beside it: the staging folder was renamed into place.
  EXPECT_EQ(std::distance(fs::directory_iterator(user.parent_path()), {}), 1);

  // What the user changed stays: a later start copies nothing again.
  fs::remove(user / "Style.kpf");
  std::ofstream(user / "Mine.kpf") << "x";
  EXPECT_EQ(SeedUserPresetsFolder(shipped, user), user.string() + "/");
  EXPECT_FALSE(fs::exists(user / "Style.kpf"));
  EXPECT_TRUE(fs::exists(user / "Mine.kpf"));
}

TEST_F(PresetsLocation, WithNothingShippedTheUsersFolderStartsEmpty) {
  fs::remove_all(shipped);
  EXPECT_EQ(SeedUserPresetsFolder(shipped, user), user.string() + "/");
  EXPECT_TRUE(fs::is_directory(user));
  EXPECT_TRUE(fs::is_empty(user));
}

// A build's presets beside the program and an installed program's data are both shipped presets: each user
// works on a copy, even where the user could write into the shipped folder, which stays as it was.
TEST_F(PresetsLocation, AtStartUpABuildAndAnInstalledProgramBothCopyTheShippedPresets) {
  ASSERT_EQ(::access(shipped.c_str(), W_OK), 0);
  EXPECT_EQ(StartupPresetsFolder((root / "program" / "titleforge").string(), user), user.string() + "/");
  for (const char* name : {"Gallery.kpf", "Style.kpf", "0a1b2c0.ktf"}) EXPECT_TRUE(fs::exists(user / name)) << name;
  fs::remove(user / "Style.kpf");
  EXPECT_EQ(StartupPresetsFolder((root / "program" / "titleforge").string(), user), user.string() + "/");
  EXPECT_FALSE(fs::exists(user / "Style.kpf"));
  EXPECT_TRUE(fs::exists(shipped / "Style.kpf"));

  fs::remove_all(user);
  const fs::path data = root / "prefix" / "share" / "titleforge" / "Presets";
  fs::create_directories(root / "prefix" / "bin");
  fs::create_directories(data.parent_path());
  fs::rename(shipped, data);
  const std::string program = (root / "prefix" / "bin" / "titleforge").string();
  EXPECT_EQ(StartupPresetsFolder(program, user), user.string() + "/");
  for (const char* name : {"Gallery.kpf", "Style.kpf", "0a1b2c0.ktf"}) EXPECT_TRUE(fs::exists(user / name)) << name;
  fs::remove(user / "Style.kpf");
  EXPECT_EQ(StartupPresetsFolder(program, user), user.string() + "/");
  EXPECT_FALSE(fs::exists(user / "Style.kpf"));
  EXPECT_TRUE(fs::exists(data / "Style.kpf"));
}

TEST(UserPresets, LiveUnderTheSettingsRoot) {
  kx::testing::ScopedSettingsRoot settings;
  EXPECT_EQ(UserPresetsFolder(), settings.path() / "Presets");
}

}  // namespace
}  // namespace editor
