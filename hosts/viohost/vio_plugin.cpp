/*
 * Loads a plug-in module, checks that it answers as a VIO plug-in and copies the description of
 * each of its formats. Every entry point is found through bind(), which turns an ordinal into a
 * function or null. load() must succeed before the formats are used, and the destructor gives the
 * module back. recorded_error() stands apart: it words the failure record that a plug-in call left
 * behind.
 */
#include "hosts/viohost/vio_plugin.h"

#include <cstdio>
#include <cstring>

#include "platform/win/k32comm/k32comm.h"

namespace viohost {

// A module that loads but fails a later check stays held until the destructor, so the object can
// simply be dropped after false.
bool VioPlugin::load(const std::string& path, std::string& why) {
  path_ = path;
  module_ = platform::win::LoadLibraryA(path.c_str());
  if (module_ == nullptr) {
    why = platform::win::last_module_error();
    return false;
  }
  auto count_fn = shared<vio::KvGetFileFmtNumFn>(vio::kOrdinalGetFileFmtNum);
  if (count_fn == nullptr) {
    why = "not a VIO plug-in (no entry point 17)";
    return false;
  }
  int count = count_fn();
  // Checked before the loop, since the count comes from a module that may not be a VIO plug-in at
  // all.
  if (count < 0 || count > 16) {
    why = "implausible format count " + std::to_string(count);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    vio::KvFormatInfo info{};
    auto fn = op<vio::KvGetFormatInfoFn>(i, vio::kOpGetFormatInfo);
    if (fn == nullptr || fn(&info) != 1) {
      why = "format " + std::to_string(i) + " gives no format information";
      return false;
    }
    // The texts are printed as C strings later, so each is ended here even when the plug-in filled
    // its whole array.
    info.extension[sizeof info.extension - 1] = '\0';
    info.description[sizeof info.description - 1] = '\0';
    formats_.push_back(info);
  }
  return true;
}

VioPlugin::~VioPlugin() {
  if (module_) platform::win::FreeLibrary(module_);
}

// Where two formats share a bit, the lower number wins.
int VioPlugin::format_of_bit(std::int32_t bit) const {
  for (std::size_t i = 0; i < formats_.size(); ++i)
    if (static_cast<std::int32_t>(formats_[i].format_bit) == bit) return static_cast<int>(i);
  return -1;
}

KxOrdinalFunction VioPlugin::bind(std::uint32_t ordinal) const {
  return module_ ? platform::win::GetProcAddressOrdinal(module_, ordinal) : nullptr;
}

namespace {

// The host's words for the framework's failure numbers, which come without a text of the plug-in's.
const char* framework_words(std::int32_t error) {
  switch (error) {
    case vio::kErrBufferTooSmall: return "a buffer is too small";
    case vio::kErrOutOfMemory: return "out of memory";
    case vio::kErrWrite: return "the file could not be written";
    case vio::kErrCannotOpen: return "the file cannot be opened";
    case vio::kErrNotThisFormat: return "not a file of this format";
    case vio::kErrCannotCreate: return "the file cannot be created";
    case vio::kErrRead: return "the file's data cannot be read: damaged or cut short";
    case vio::kErrChunks: return "the file's chunks cannot be written";
    default: return nullptr;
  }
}

}  // namespace

std::string recorded_error() {
  auto e = c32GetDLLErrInfo();
  if (!e) return "no failure recorded";
  char line[512];
  std::snprintf(line, sizeof line, "error %d, module %d, place %d.%02d", static_cast<int>(e->error),
                static_cast<int>(e->module), static_cast<int>(e->step), static_cast<int>(e->point));
  std::string text = line;
  // The plug-in's own text goes first; the host's words serve only when it is missing or empty.
  if (e->has_text && !e->text.empty()) text += ": " + e->text;
  else if (const char* words = framework_words(e->error)) text += std::string(": ") + words;
  if (e->system_error != 0) text += std::string(" (") + std::strerror(e->system_error) + ")";
  return text;
}

}  // namespace viohost
