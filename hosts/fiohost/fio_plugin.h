// The outside FIO host's view of one image plug-in: loaded by path, every entry point bound by ordinal
// (plugins/fio_contract.h), and the three commands of fiohost driven in the contract's calling order.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/win/module_services.h"
#include "plugins/fio_contract.h"

namespace fiohost {

struct FioPlugin {
  HMODULE module = nullptr;
  fio::GetFileFmtNumFn get_file_fmt_num = nullptr;
  fio::GetFormatInfoFn get_format_info = nullptr;
  fio::GetFileDataFn get_file_data = nullptr;
  fio::FileReadFn file_read = nullptr;
  fio::FileWriteFn file_write = nullptr;

  bool load(const std::string& path, std::string& why);
  ~FioPlugin();
};

// "1", "1/2", "1/4" or "1/8" (also "2", "4", "8"): the denominator, 0 for anything else.
int parse_scale(const std::string& text);

// The recorded failure of the last call, as one line for standard error.
std::string recorded_error();

// Settings given as KEY=VALUE for a write: Quality and Progressive, stored in [JPEGFIO] of "Kestrix32.INI"
// before the plug-in loads. False with a reason for an unknown key or a value that is not a number.
bool store_write_options(const std::vector<std::string>& options, std::string& why);

int run_info(FioPlugin& plugin, const std::string& file, std::ostream& out, std::ostream& err);
int run_read(FioPlugin& plugin, const std::string& file, const std::string& bmp, int denominator, std::ostream& out,
             std::ostream& err);
int run_write(FioPlugin& plugin, const std::string& bmp, const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace fiohost
