// The outside FIO host's view of one image plug-in: loaded by path, every entry point of the contract
// bound by ordinal (plugins/fio_contract.h), and the commands of fiohost driven in the contract's calling
// order.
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
  fio::EscapeFn escape = nullptr;
  fio::GetFormatInfoFn get_format_info = nullptr;
  fio::GetFileDataFn get_file_data = nullptr;
  fio::ShowDlgFormatInfoFn show_dlg_format_info = nullptr;
  fio::ShowDlgFileDataFn show_dlg_file_data = nullptr;
  fio::ShowDlgSaveOptionFn show_dlg_save_option = nullptr;
  fio::FileReadFn file_read = nullptr;
  fio::FileWriteFn file_write = nullptr;
  fio::ShowDlgOpenOptionFn show_dlg_open_option = nullptr;
  fio::FileReadVectorFn file_read_vector = nullptr;
  fio::FileWriteVectorFn file_write_vector = nullptr;
  fio::GetOffsetTableFn get_offset_table = nullptr;
  fio::GetPreviewImageFn get_preview_image = nullptr;

  // False with the reason when the library does not load or lacks an entry point (each named).
  bool load(const std::string& path, std::string& why);
  ~FioPlugin();
};

// "1", "1/2", "1/4" or "1/8": the denominator, 0 for anything else.
int parse_scale(const std::string& text);

// The recorded failure of the last call, as one line for standard error.
std::string recorded_error();

// Settings given as KEY=VALUE for a write: Quality and Progressive, stored in [JPEGFIO] of "Kestrix32.INI"
// before the plug-in loads. False with a reason for an unknown key, a value that is not a number, or one out
// of the key's range.
bool store_write_options(const std::vector<std::string>& options, std::string& why);

int run_info(FioPlugin& plugin, const std::string& file, std::ostream& out, std::ostream& err);
int run_read(FioPlugin& plugin, const std::string& file, const std::string& bmp, int denominator, std::ostream& out,
             std::ostream& err);
int run_write(FioPlugin& plugin, const std::string& bmp, const std::string& file, std::ostream& out, std::ostream& err);
// The plug-in's save-option dialog, then the write with what it chose (which the plug-in keeps in its
// settings); nothing is written when the dialog is cancelled.
int run_save(FioPlugin& plugin, const std::string& bmp, const std::string& file, std::ostream& out, std::ostream& err);
// The plug-in's file-information dialog for a file, until it is closed.
int run_properties(FioPlugin& plugin, const std::string& file, std::ostream& out, std::ostream& err);

// Exit statuses of the commands.
enum Status : int {
  kDone = 0,
  kNotLoaded = 1,  // also: no window can be shown
  kUsage = 2,
  kPluginFailed = 3,
  kHostFile = 4,
  kDamagedRead = 5,
  kCancelled = 6,
};
}  // namespace fiohost
