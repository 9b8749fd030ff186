/*
 * Keeps a video plug-in's settings path and help path, and turns the text handles a save job
 * carries into strings.
 */
#include "plugins/vio_support/plugin_basics.h"

#include <cstring>

#include "common/report_dll_error.h"
#include "platform/core/handle_table.h"
#include "platform/win/module_services.h"

namespace vio_support {
namespace {

// A zero handle, or one whose lookup gives null, yields an empty string; at most 259 characters
// are read.
std::string text_at(std::uint32_t handle) {
  if (handle == 0) return {};
  const char* p = static_cast<const char*>(platform::core::handle_lookup(handle));
  return p ? std::string(p, strnlen(p, kPathChars - 1)) : std::string();
}

}  // namespace

// The string table is held by reference, so it must outlive this object. No separator is put
// between directory and help file name.
PluginBasics::PluginBasics(const platform::win::StringTable& strings, unsigned settings_file_id, unsigned help_file_id,
                           const void* module)
    : strings_(strings),
      settings_file_(strings.text(settings_file_id)),
      help_path_(platform::win::module_directory(module) + strings.text(help_file_id)) {}

// Returns a copy made under the lock, so a later set_settings_file cannot change the caller's
// string.
std::string PluginBasics::settings_file() const {
  std::lock_guard guard(lock_);
  return settings_file_;
}

void PluginBasics::set_settings_file(const char* path) {
  if (path == nullptr || *path == '\0') return;
  std::lock_guard guard(lock_);
  settings_file_.assign(path, strnlen(path, vio::kSettingsPathLength));
}

LONG PluginBasics::report(LONG code, LONG module, LONG place) const {
  return ReportDllError(strings_, code, module, place);
}

void copy_text(char* buffer, std::int64_t size, const std::string& text) {
  if (buffer == nullptr || size <= 0) return;
  // With size 5, "abcdef" is cut to "abcd" and the zero lands in buffer[4].
  const std::size_t n = text.size() < std::uint64_t(size - 1) ? text.size() : std::size_t(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

HostSettings host_settings_of(const vio::KvSaveInfo& job) {
  HostSettings s;
  // A missing or unresolved record leaves both strings empty.
  if (job.host_settings == 0) return s;
  const auto* hs = static_cast<const vio::KvHostSettings*>(
      platform::core::handle_lookup(job.host_settings, platform::core::HandleKind::HostRecord));
  if (hs == nullptr) return s;
  s.program = text_at(hs->program_name);
  s.settings_path = text_at(hs->settings_path);
  return s;
}

}  // namespace vio_support
