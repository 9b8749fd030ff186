#include "platform/testing/scoped_env.h"

#include <clocale>
#include <cstdlib>

#include "platform/testing/test_support.h"

namespace kx::testing {
namespace {

std::filesystem::path fresh_folder(const std::string& suffix) {
  std::filesystem::path dir = output_path(suffix);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  return dir;
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value)
    ::setenv(name_.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (previous_)
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedLocale::ScopedLocale(const char* name) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  previous_ = old != nullptr ? old : "C";
  ok_ = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

ScopedSettingsRoot::ScopedSettingsRoot(const std::string& name, bool private_runtime) : path_(fresh_folder(name)) {
  root_.emplace("KX_SETTINGS_ROOT", path_.string());
  if (private_runtime) {
    runtime_ = fresh_folder(name + ".run");
    run_.emplace("XDG_RUNTIME_DIR", runtime_.string());
  }
}

}  // namespace kx::testing
