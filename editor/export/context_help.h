// F1 help of the export and Dimensions dialogs: the control under the focus opens the popup topic of context
// 0x10000 + its id. The application installs the handler that shows the topic; without one F1 does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace editor::exporting {

constexpr std::uint32_t kDialogHelpContextBase = 0x10000;

// The popup context of a control; none for a control without an id of its own.
std::optional<std::uint32_t> ControlHelpContext(int controlId);

using ContextHelpHandler = std::function<void(std::uint32_t context)>;
void SetContextHelpHandler(ContextHelpHandler handler);
// Shows the control's topic through the handler; false when there is none to show.
bool ShowControlHelp(int controlId);

}  // namespace editor::exporting
