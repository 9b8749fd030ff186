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
  // An empty folder named after the running test (`name` tells apart several in one test); with
  // `private_runtime`, XDG_RUNTIME_DIR points at an empty folder of the test too (announcements and locks
  // stay among its own files).
  explicit ScopedSettingsRoot(const std::string& name = "settings", bool private_runtime = false);
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& runtime() const { return runtime_; }

 private:
  std::filesystem::path path_, runtime_;
  std::optional<ScopedEnv> root_, run_;
};

}  // namespace kx::testing
