/*
 * Starts wxWidgets with a bare wxApp and a one-word command line, without entering its main loop,
 * and handles pending events before cleaning up.
 */
#include <wx/app.h>
#include <wx/init.h>

#include "hosts/viohost/viohost_toolkit.h"

namespace viohost {

bool CommandToolkit::start(std::string& error) {
  if (wxTheApp != nullptr) return true;
  static int argc = 1;
  static char name[] = "viohost";
  static char* argv[] = {name, nullptr};
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    error = "no display";
    return false;
  }
  // Stays false when another toolkit was already running, so the destructor leaves that one alone.
  started_ = true;
  return true;
}

CommandToolkit::~CommandToolkit() {
  if (!started_) return;
  wxTheApp->Yield(true);
  wxEntryCleanup();
}

}  // namespace viohost
