/*
 * Loads an FIO plug-in and binds its entry points by ordinal, and supplies the host's helpers for
 * scales, error texts and write options. FioPlugin owns the module from a successful LoadLibraryA
 * until its destructor, so the bound functions must not be called after the object is gone. Write
 * options do not pass through the plug-in object: they are checked here and stored in the settings
 * file.
 */
#include "hosts/fiohost/fio_plugin.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <cstring>

#include "platform/win/k32comm/k32comm.h"
#include "platform/win/private_profile.h"

namespace fiohost {

bool FioPlugin::load(const std::string& path, std::string& why) {
  module = platform::win::LoadLibraryA(path.c_str());
  if (module == nullptr) {
    why = platform::win::last_module_error();
    return false;
  }
  std::string missing;
  // Each call takes the function type from the member it fills. A missing ordinal is noted and
  // binding goes on, so the message can name them all, as in "3, 7".
  auto bind = [&]<typename Fn>(Fn& fn, std::uint32_t ordinal) {
    fn = reinterpret_cast<Fn>(platform::win::GetProcAddressOrdinal(module, ordinal));
    if (fn == nullptr) missing += (missing.empty() ? "" : ", ") + std::to_string(ordinal);
  };
  bind(get_file_fmt_num, fio::kOrdGetFileFmtNum);
  bind(escape, fio::kOrdEscape);
  bind(get_format_info, fio::kOrdGetFormatInfo);
  bind(get_file_data, fio::kOrdGetFileData);
  bind(show_dlg_format_info, fio::kOrdShowDlgFormatInfo);
  bind(show_dlg_file_data, fio::kOrdShowDlgFileData);
  bind(show_dlg_save_option, fio::kOrdShowDlgSaveOption);
  bind(file_read, fio::kOrdFileRead);
  bind(file_write, fio::kOrdFileWrite);
  bind(show_dlg_open_option, fio::kOrdShowDlgOpenOption);
  bind(file_read_vector, fio::kOrdFileReadVector);
  bind(file_write_vector, fio::kOrdFileWriteVector);
  bind(get_offset_table, fio::kOrdGetOffsetTable);
  bind(get_preview_image, fio::kOrdGetPreviewImage);
  if (!missing.empty()) {
    why = "not an FIO plug-in (entry points " + missing + " missing)";
    // The module stays loaded after this failure; the destructor frees it.
    return false;
  }
  return true;
}

FioPlugin::~FioPlugin() {
  if (module != nullptr) platform::win::FreeLibrary(module);
}

// Returns the divisor of the scale, so "1/4" gives 4. Any other text, "2" or "1/3" included, gives
// 0, which callers can take as not accepted.
int parse_scale(const std::string& t) {
  if (t == "1" || t == "1/1") return 1;
  if (t == "1/2") return 2;
  if (t == "1/4") return 4;
  if (t == "1/8") return 8;
  return 0;
}

std::string recorded_error() {
  auto e = c32GetDLLErrInfo();
  if (!e) return "no error recorded";
  std::string s = "error " + std::to_string(e->error) + " (module " + std::to_string(e->module) + ", function " +
                  std::to_string(e->step) + ", point " + std::to_string(e->point) + ", flag " +
                  std::to_string(e->flag) + ")";
  if (e->has_text) s += ": " + e->text;
  if (e->system_error != 0) s += std::string(" (") + std::strerror(e->system_error) + ")";
  return s;
}

namespace {

// The options a write takes, with the values the plug-in keeps for them.
struct WriteOption {
  const char* key;
  long low, high;
  const char* range;
};
constexpr WriteOption kWriteOptions[] = {{"Quality", 0, 100, "0..100"}, {"Progressive", 0, 1, "0|1"}};

}  // namespace

bool store_write_options(const std::vector<std::string>& options, std::string& why) {
  // All checked before any is stored: a refused command leaves the settings as they were.
  std::vector<std::pair<std::string, long>> values;
  for (const std::string& o : options) {
    std::size_t eq = o.find('=');
    std::string key = eq == std::string::npos ? o : o.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : o.substr(eq + 1);
    // The key must match exactly, letter case included.
    const auto* option = std::find_if(std::begin(kWriteOptions), std::end(kWriteOptions),
                                      [&key](const WriteOption& w) { return key == w.key; });
    if (option == std::end(kWriteOptions)) {
      why = "unknown option " + key + " (Quality=0..100, Progressive=0|1)";
      return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // refuse a good number.
    errno = 0;
    long v = std::strtol(value.c_str(), &end, 10);
    // The empty value needs its own test: strtol then stops at once on the closing zero, which
    // looks like a fully read number. "Quality" and "Quality=" both end here, as does
    // "Quality=8x".
    if (value.empty() || *end != '\0') {
      why = "option " + key + " needs a number";
      return false;
    }
    // The plug-in would clamp it without a word.
    if (errno == ERANGE || v < option->low || v > option->high) {
      why = "option " + key + "=" + value + " is out of range (" + key + "=" + option->range + ")";
      return false;
    }
    values.emplace_back(key, v);
  }
  // Written in the order given, so for "Quality=50" followed by "Quality=80" the stored value is
  // 80.
  for (const auto& [key, v] : values) {
    if (!platform::win::WritePrivateProfileStringA("JPEGFIO", key.c_str(), std::to_string(v).c_str(),
                                                   "Kestrix32.INI")) {
      why = "cannot store option " + key;
      return false;
    }
  }
  return true;
}

}  // namespace fiohost
