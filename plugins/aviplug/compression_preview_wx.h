// Runs the compression preview dialog 107 modally over a page; true when it ended after a successful
// compression (the job's Quality is then the one last tried, else the one it had).
#pragma once

#include <wx/window.h>

#include "plugins/vio_contract.h"

namespace aviplug {

bool run_preview_dialog(wxWindow* parent, vio::KvSaveInfo* job);

}  // namespace aviplug
