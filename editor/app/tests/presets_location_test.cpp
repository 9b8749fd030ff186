#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/app/presets_location.h"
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

auto never = [](const fs::path&) { return false; };

TEST_F(PresetsLocation, AWritableProgramFolderIsUsedAsItIs) {
  EXPECT_EQ(ChoosePresetsFolder(shipped, user, [](const fs::path&) { return true; }), shipped.string() + "/");
  EXPECT_FALSE(fs::exists(user));
  EXPECT_TRUE(FolderWritable(shipped));
  EXPECT_FALSE(FolderWritable(root / "nowhere"));
}

TEST_F(PresetsLocation, AReadOnlyProgramFolderIsCopiedOnceIntoTheUsersFolder) {
  EXPECT_EQ(ChoosePresetsFolder(shipped, user, never), user.string() + "/");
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
  EXPECT_EQ(ChoosePresetsFolder(shipped, user, never), user.string() + "/");
  EXPECT_FALSE(fs::exists(user / "Style.kpf"));
  EXPECT_TRUE(fs::exists(user / "Mine.kpf"));
}

TEST_F(PresetsLocation, WithNothingShippedTheUsersFolderStartsEmpty) {
  fs::remove_all(shipped);
  EXPECT_EQ(ChoosePresetsFolder(shipped, user, FolderWritable), user.string() + "/");
  EXPECT_TRUE(fs::is_directory(user));
  EXPECT_TRUE(fs::is_empty(user));
}

TEST_F(PresetsLocation, AFolderWithoutWritePermissionIsNotWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
  fs::permissions(shipped, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(FolderWritable(shipped));
  EXPECT_EQ(ChoosePresetsFolder(shipped, user), user.string() + "/");
  EXPECT_TRUE(fs::exists(user / "Gallery.kpf"));
  fs::permissions(shipped, fs::perms::owner_all);
}

// A build keeps its presets beside the program; an installed program's are shared data that each user gets
// a copy of, even where the user (the superuser) could write into the shared folder.
TEST_F(PresetsLocation, AtStartUpABuildUsesItsOwnFolderAndAnInstalledProgramCopiesItsData) {
  EXPECT_EQ(StartupPresetsFolder((root / "program" / "titleforge").string(), user), shipped.string() + "/");
  EXPECT_FALSE(fs::exists(user));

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
