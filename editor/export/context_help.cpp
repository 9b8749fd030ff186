#include "editor/export/context_help.h"

#include <utility>

namespace editor::exporting {
namespace {
ContextHelpHandler& handler() {
  static ContextHelpHandler h;
  return h;
}
}  // namespace

std::optional<std::uint32_t> ControlHelpContext(int controlId) {
  // Controls made without an id get negative ones from the toolkit; 0 and the dialog's own ids carry no topic.
  if (controlId <= 0 || controlId >= 0x10000) return std::nullopt;
  return kDialogHelpContextBase + std::uint32_t(controlId);
}

void SetContextHelpHandler(ContextHelpHandler h) { handler() = std::move(h); }

bool ShowControlHelp(int controlId) {
  const auto context = ControlHelpContext(controlId);
  if (!context || !handler()) return false;
  handler()(*context);
  return true;
}

}  // namespace editor::exporting
