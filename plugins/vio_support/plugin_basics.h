// What every video plug-in keeps for its process and hands its hosts: the settings file (replaced by any
// path a host passes), the help path beside the plug-in, the engine pointer of kvSetKVideo, failure reports
// through its string table, and the host's program name and settings path of a save job.
// Each plug-in holds one PluginBasics in its process-wide state (aviplug_state, flicplug_state) and hands
// it out through plugin_basics().
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/win/resource_strings.h"
#include "platform/win/win_types.h"
#include "plugins/vio_contract.h"

namespace vio_support {

constexpr std::size_t kPathChars = 260;

class PluginBasics {
 public:
  // `module` is the plug-in's own (KX_THIS_MODULE): the help file sits beside it.
  PluginBasics(const platform::win::StringTable& strings, unsigned settings_file_id, unsigned help_file_id,
               const void* module);
  std::string settings_file() const;
  // A non-empty path replaces the settings file for the rest of the process (cut to 259 characters).
  void set_settings_file(const char* path);
  const std::string& help_path() const { return help_path_; }
  void* engine_pointer() const { return engine_; }
  void set_engine_pointer(void* engine) { engine_ = engine; }
  // ReportDllError with the plug-in's string table.
  LONG report(LONG code, LONG module, LONG place) const;

 private:
  const platform::win::StringTable& strings_;
  mutable std::mutex lock_;
  std::string settings_file_;
  const std::string help_path_;
  void* engine_ = nullptr;
};

// Each plug-in defines this once: its own basics, made on first use. The functions below act on them.
PluginBasics& plugin_basics();
inline std::string settings_file() { return plugin_basics().settings_file(); }
inline void set_settings_file(const char* path) { plugin_basics().set_settings_file(path); }
inline const std::string& help_path() { return plugin_basics().help_path(); }
inline void* engine_pointer() { return plugin_basics().engine_pointer(); }
inline void set_engine_pointer(void* engine) { plugin_basics().set_engine_pointer(engine); }
inline LONG report(LONG code, LONG module, LONG place) { return plugin_basics().report(code, module, place); }

// Copies at most size - 1 characters and terminates; nothing when there is no room at all.
void copy_text(char* buffer, std::int64_t size, const std::string& text);

// The program name and settings path of a job's KvHostSettings (empty when not given).
struct HostSettings {
  std::string program;
  std::string settings_path;
};
HostSettings host_settings_of(const vio::KvSaveInfo& job);

}  // namespace vio_support
