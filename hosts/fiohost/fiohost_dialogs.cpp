// The commands of fiohost that show the plug-in's dialogs, as a host shows them: the save options before a
// write (the write then uses what the user chose, and the plug-in keeps it in its settings), and a file's
// information. fiohost has no window of its own, so the dialogs have none for parent.
#include <ostream>

#include "hosts/fiohost/fio_plugin.h"
#include "hosts/fiohost/fiohost_write.h"
#include "hosts/toolkit/host_toolkit.h"
#include "platform/win/k32comm/k32comm.h"

namespace fiohost {
namespace {

constexpr fio::Handle32 kNoParent = 0;

bool windows_shown(std::ostream& err) {
  std::string why;
  if (hosts::start_toolkit("fiohost", why)) return true;
  err << why << "\n";
  return false;
}

}  // namespace

int run_save(FioPlugin& plugin, const std::string& bmp, const std::string& file, std::ostream& out, std::ostream& err) {
  WriteJob job;
  if (const int prepared = prepare_write(bmp, job, err); prepared != kDone) return prepared;
  // Before the options are asked (and kept): a target that cannot be written is said now.
  if (!target_can_be_written(file, err)) return kHostFile;
  if (!windows_shown(err)) return kNotLoaded;
  c32ResetDLLErrInfo();
  const std::int32_t answer = plugin.show_dlg_save_option(0, kNoParent, job.file_data, 0, 0);
  if (answer == 0) {
    out << "cancelled: nothing written\n";
    return kCancelled;
  }
  if (answer != 1) {
    err << "kfDLLShowDlgSaveOption gave " << answer << ": the plug-in showed no save options\n";
    return kPluginFailed;
  }
  return write_prepared(plugin, job, file, out, err);
}

int run_properties(FioPlugin& plugin, const std::string& file, std::ostream& out, std::ostream& err) {
  HGLOBAL block = open_file_data(plugin, file, err);
  if (block == 0) return kPluginFailed;
  if (!windows_shown(err)) {
    platform::win::GlobalFree(block);
    return kNotLoaded;
  }
  const std::int32_t answer = plugin.show_dlg_file_data(0, kNoParent, 0, 0, block, 0);
  platform::win::GlobalFree(block);
  if (answer == 0) {
    err << "kfDLLShowDlgFileData gave 0: the plug-in showed no file information\n";
    return kPluginFailed;
  }
  out << "properties closed\n";
  return kDone;
}

}  // namespace fiohost
