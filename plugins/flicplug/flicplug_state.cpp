#include "plugins/flicplug/flicplug_state.h"

#include "common/report_dll_error.h"
#include "platform/win/module_services.h"
#include "plugins/flicplug/flicplug_strings.h"
#include "plugins/vio_support/plugin_basics.h"

namespace flicplug {
namespace {

struct State {
  vio_support::PluginBasics basics{kStrings, kStrSettingsFile, kStrHelpFile, KX_THIS_MODULE};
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

}  // namespace flicplug

vio_support::PluginBasics& vio_support::plugin_basics() { return flicplug::state().basics; }
