/*
 * The guards record the present value when constructed, change it, and put the recorded one back
 * when destroyed, so nested guards must end in reverse order.
 */
#include "platform/testing/scoped_env.h"

#include <clocale>
#include <cstdlib>

#include "platform/testing/test_support.h"

namespace kx::testing {
namespace {

std::filesystem::path fresh_folder(const std::filesystem::path& folder) {
  if (!folder.is_absolute()) return fresh_output_dir(folder.string());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  return folder;
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // An unset variable leaves previous_ empty, which keeps it apart from one set to an empty
  // string.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value) ::setenv(name_.c_str(), value->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (previous_) ::setenv(name_.c_str(), previous_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

ScopedLocale::ScopedLocale(const char* name) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied, because the next setlocale call may overwrite the returned string.
  previous_ = old != nullptr ? old : "C";
  ok_ = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

ScopedSettingsRoot::ScopedSettingsRoot(const std::filesystem::path& folder)
    : path_(fresh_folder(folder)), root_("KX_SETTINGS_ROOT", path_.string()) {}

std::filesystem::path fresh_settings_root() {
  static std::optional<ScopedSettingsRoot> current;
  // The old guard restores the variable before the new one records it, so the value from before
  // the first call is not lost.
  current.reset();
  current.emplace();
  return current->path();
}

}  // namespace kx::testing
