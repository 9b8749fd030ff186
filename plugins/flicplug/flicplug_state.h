// Process-wide state of the FLIC plug-in: the settings file (replaced by any path a host passes), the help
// path beside the plug-in, the engine pointer of kvSetKVideo, and the failure reporting of its four areas.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win_types.h"
#include "plugins/vio_support/plugin_basics.h"

namespace flicplug {

constexpr LONG kModuleInfo = 17201;
constexpr LONG kModuleRead = 17202;
constexpr LONG kModuleOptions = 17204;
constexpr LONG kModuleWrite = 17205;
// The plug-in's basics (see plugins/vio_support/plugin_basics.h).
using vio_support::copy_text;
using vio_support::engine_pointer;
using vio_support::help_path;
using vio_support::kPathChars;
using vio_support::report;
using vio_support::set_engine_pointer;
using vio_support::set_settings_file;
using vio_support::settings_file;

}  // namespace flicplug
