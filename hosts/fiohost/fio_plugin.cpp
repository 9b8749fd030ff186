#include "hosts/fiohost/fio_plugin.h"

#include <cstdlib>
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
  auto bind = [&](std::uint32_t ordinal) { return platform::win::GetProcAddressOrdinal(module, ordinal); };
  get_file_fmt_num = reinterpret_cast<fio::GetFileFmtNumFn>(bind(fio::kOrdGetFileFmtNum));
  get_format_info = reinterpret_cast<fio::GetFormatInfoFn>(bind(fio::kOrdGetFormatInfo));
  get_file_data = reinterpret_cast<fio::GetFileDataFn>(bind(fio::kOrdGetFileData));
  file_read = reinterpret_cast<fio::FileReadFn>(bind(fio::kOrdFileRead));
  file_write = reinterpret_cast<fio::FileWriteFn>(bind(fio::kOrdFileWrite));
  if (!get_file_fmt_num || !get_format_info || !get_file_data || !file_read || !file_write) {
    why = "not an FIO plug-in (entry points 2, 11, 12, 16 and 17 missing)";
    return false;
  }
  return true;
}

FioPlugin::~FioPlugin() {
  if (module != nullptr) platform::win::FreeLibrary(module);
}

int parse_scale(const std::string& t) {
  if (t == "1" || t == "1/1") return 1;
  if (t == "1/2" || t == "2") return 2;
  if (t == "1/4" || t == "4") return 4;
  if (t == "1/8" || t == "8") return 8;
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

bool store_write_options(const std::vector<std::string>& options, std::string& why) {
  for (const std::string& o : options) {
    std::size_t eq = o.find('=');
    std::string key = eq == std::string::npos ? o : o.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : o.substr(eq + 1);
    if (key != "Quality" && key != "Progressive") {
      why = "unknown option " + key + " (Quality=0..100, Progressive=0|1)";
      return false;
    }
    char* end = nullptr;
    long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0') {
      why = "option " + key + " needs a number";
      return false;
    }
    if (!platform::win::WritePrivateProfileStringA("JPEGFIO", key.c_str(), std::to_string(v).c_str(),
                                                   "Kestrix32.INI")) {
      why = "cannot store option " + key;
      return false;
    }
  }
  return true;
}

}  // namespace fiohost
