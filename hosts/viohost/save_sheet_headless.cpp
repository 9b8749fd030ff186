// Builds without a toolkit have no sheet to show.
#include "hosts/viohost/save_sheet.h"
#include "hosts/toolkit/host_toolkit.h"

namespace viohost {

bool run_save_sheet(vio::KvSaveInfo&, const std::vector<vio::KvPropSheetPage>&, const SheetWindow&, bool& accepted,
                    std::string& error) {
  accepted = false;
  return hosts::start_toolkit("viohost", error);
}

}  // namespace viohost
