// Command ids of the Treasure window at the toolkit boundary. The toolkit's menu ids stay below 0x7FFF,
// so the window's commands 32768..32999 and the host's commands 61000..61019 are moved down when they
// become menu entries, and moved back when a menu event arrives. A host that adds entries of its own to a
// menu the library hands it (callbacks 0x40 and 0x80) appends them under ToolkitCommandId(command).
#pragma once

namespace treasure {

constexpr int kWindowCommandBase = 32768, kWindowCommandLast = 32999, kToolkitWindowBase = 20000;
constexpr int kHostCommandBase = 61000, kHostCommandLast = 61019, kToolkitHostBase = 21000;

constexpr int ToolkitCommandId(int command) {
  if (command >= kWindowCommandBase && command <= kWindowCommandLast)
    return command - kWindowCommandBase + kToolkitWindowBase;
  if (command >= kHostCommandBase && command <= kHostCommandLast) return command - kHostCommandBase + kToolkitHostBase;
  return command;
}

constexpr int CommandIdOf(int toolkit_id) {
  if (toolkit_id >= kToolkitWindowBase && toolkit_id <= kToolkitWindowBase + (kWindowCommandLast - kWindowCommandBase))
    return toolkit_id - kToolkitWindowBase + kWindowCommandBase;
  if (toolkit_id >= kToolkitHostBase && toolkit_id <= kToolkitHostBase + (kHostCommandLast - kHostCommandBase))
    return toolkit_id - kToolkitHostBase + kHostCommandBase;
  return toolkit_id;
}

static_assert(ToolkitCommandId(32794) < 0x7FFF && ToolkitCommandId(61019) < 0x7FFF);
static_assert(CommandIdOf(ToolkitCommandId(32791)) == 32791 && CommandIdOf(ToolkitCommandId(61003)) == 61003);
static_assert(CommandIdOf(3801) == 3801);

}  // namespace treasure
