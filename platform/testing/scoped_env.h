// Environment and settings folders of one test, put back as they were when the scope ends (also when an
// assertion returns early), so that tests running in parallel processes or one after another never share
// or inherit a folder.
//   kx::testing::ScopedSettingsRoot settings;          // KX_SETTINGS_ROOT -> a fresh folder of this test
//   std::ofstream(settings.path() / "kestrix32.ini") << ...;
//   kx::testing::ScopedEnv lang("KX_UI_LANGUAGE", "de");  // std::nullopt unsets
//   kx::testing::ScopedLocale de("de_DE.UTF-8"); ASSERT_TRUE(de.ok());
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kx::testing {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Sets LC_ALL for the scope; ok() is false when the machine has no such locale.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string previous_;
  bool ok_ = false;
};

class ScopedSettingsRoot {
 public:
  // An empty folder for KX_SETTINGS_ROOT: a relative `folder` is a name, made unique to the running test
  // by output_path(); an absolute one (inside a folder of the test's own) is used as it is.
  explicit ScopedSettingsRoot(const std::filesystem::path& folder = "settings");
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  ScopedEnv root_;
};

// For fixtures that hand out a settings folder by function rather than by scope: a fresh ScopedSettingsRoot
// for the running test, replacing the one of the previous call; the last one lasts until the process ends.
std::filesystem::path fresh_settings_root();

}  // namespace kx::testing
