// Process-wide state of the FLIC plug-in: the settings file (replaced by any path a host passes), the help
// path beside the plug-in, the engine pointer of kvSetKVideo, and the failure reporting of its four areas.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win_types.h"

namespace flicplug {

constexpr LONG kModuleInfo = 17201;
constexpr LONG kModuleRead = 17202;
constexpr LONG kModuleOptions = 17204;
constexpr LONG kModuleWrite = 17205;
constexpr std::size_t kPathChars = 260;

// The settings file named by string 13 until a host passes a path.
std::string settings_file();
// A non-empty path replaces the settings file for the rest of the process (cut to 259 characters).
void set_settings_file(const char* path);
// The plug-in's folder followed by string 18.
const std::string& help_path();
void* engine_pointer();
void set_engine_pointer(void* engine);

// ReportDllError with the plug-in's string table.
LONG report(LONG code, LONG module, LONG place);

// Copies at most size - 1 characters and terminates; nothing when there is no room at all.
void copy_text(char* buffer, std::int64_t size, const std::string& text);

}  // namespace flicplug
