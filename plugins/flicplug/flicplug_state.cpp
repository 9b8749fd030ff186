#include "plugins/flicplug/flicplug_state.h"

#include <cstring>
#include <mutex>

#include "common/report_dll_error.h"
#include "platform/win/module_services.h"
#include "plugins/flicplug/flicplug_strings.h"

namespace flicplug {
namespace {

struct State {
  State()
      : settings_file(kStrings.text(kStrSettingsFile)),
        help_path(platform::win::module_directory(KX_THIS_MODULE) + kStrings.text(kStrHelpFile)) {}
  std::mutex lock;
  std::string settings_file;
  std::string help_path;
  void* engine = nullptr;
};

// Made on first use, so that the library entry below never runs ahead of the state's construction.
State& state() {
  static State s;
  return s;
}

// Library entry: the settings file of string 13 and the help path beside the plug-in. Always succeeds.
__attribute__((constructor)) void library_attach() {
  SetDllErrorStrings(&kStrings);
  state();
}

}  // namespace

std::string settings_file() {
  std::lock_guard guard(state().lock);
  return state().settings_file;
}

void set_settings_file(const char* path) {
  if (path == nullptr || *path == '\0') return;
  std::lock_guard guard(state().lock);
  state().settings_file.assign(path, strnlen(path, kPathChars - 1));
}

const std::string& help_path() { return state().help_path; }
void* engine_pointer() { return state().engine; }
void set_engine_pointer(void* engine) { state().engine = engine; }

LONG report(LONG code, LONG module, LONG place) { return ReportDllError(kStrings, code, module, place); }

void copy_text(char* buffer, std::int64_t size, const std::string& text) {
  if (buffer == nullptr || size <= 0) return;
  std::size_t n = text.size() < static_cast<std::uint64_t>(size - 1) ? text.size() : static_cast<std::size_t>(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace flicplug
