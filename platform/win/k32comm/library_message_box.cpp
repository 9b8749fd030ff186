// The libraries' message boxes (c32ShowMb): their own text, and the failure they recorded when asked for.
#include "platform/win/k32comm/k32comm.h"

// With text "Failed", no recorded text, error 5, module 2, step 3 and point 14, the result is
// "Failed", a blank line, then "(5: 2/3.14)". The system_error is not shown.
std::string c32MbText(const C32MbRequest& request) {
  std::string text = request.text != nullptr ? request.text : "";
  // Only exactly 1 asks for the failure; another nonzero value leaves the text alone.
  if (request.shows_error != 1) return text;
  auto info = c32GetDLLErrInfo();
  if (!info) return text;
  if (!info->text.empty()) {
    if (!text.empty()) text += "\n\n";
    text += info->text;
  }
  if (!text.empty()) text += "\n\n";
  text += "(" + std::to_string(info->error) + ": " + std::to_string(info->module) + "/" + std::to_string(info->step) +
          "." + std::to_string(info->point) + ")";
  return text;
}

int c32ShowMb(const C32MbRequest* request) {
  // A null request gives the same 0 as a box that could not be shown.
  if (request == nullptr) return 0;
  std::string caption = request->caption != nullptr ? request->caption : "";
  return platform::win::window_system().message_box(request->owner, c32MbText(*request), caption, request->style);
}
