/*
 * Starts the window toolkit at most once for a program without its own application object, and
 * ends it only if it was started here; g_started records that ownership.
 */
#include <wx/app.h>
#include <wx/init.h>

#include "hosts/toolkit/host_toolkit.h"

namespace hosts {
namespace {
bool g_started = false;
}  // namespace

bool start_toolkit(const char* program_name, std::string& error) {
  if (wxTheApp != nullptr) return true;
  // Static because the toolkit keeps pointers to the arguments after this function returns.
  static int argc = 1;
  static std::string name;
  static char* argv[] = {nullptr, nullptr};
  name = program_name;
  argv[0] = name.data();
  wxApp::SetInstance(new wxApp());
  // A failed start takes its application object away again.
  if (!wxEntryStart(argc, argv)) {
    error = "cannot start the window toolkit (no display?)";
    return false;
  }
  if (!wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    error = "cannot start the window toolkit";
    return false;
  }
  wxTheApp->SetAppName(program_name);
  g_started = true;
  return true;
}

void end_toolkit() {
  // Leaves a toolkit that the surrounding program runs itself untouched, and makes a second call
  // harmless.
  if (!g_started) return;
  g_started = false;
  wxEntryCleanup();
}

}  // namespace hosts
