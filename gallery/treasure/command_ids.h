// The Treasure window's numbers: its command, control and menu ids, the host's command ranges, the context
// help of the frame, and their mapping at the toolkit boundary. The toolkit's menu ids stay below 0x7FFF,
// so the window's commands 32768..32999 and the host's commands 61000..61019 are moved down when they
// become menu entries, and moved back when a menu event arrives. A host that adds entries of its own to a
// menu the library hands it (callbacks 0x40 and 0x80) appends them under ToolkitCommandId(command).
// The view-update hints are the document's (gallery/store/view_hints.h).
#pragma once

#include "gallery/store/view_hints.h"

namespace treasure {

// The frame: tool bar buttons, its gallery choice, the tool bar itself and the grid's name edit.
constexpr int kCmdItemMenu = 3801;
constexpr int kCmdModeSwitch = 3802;
constexpr int kGalleryCombo = 3803;
constexpr int kCmdFind = 3804;
constexpr int kCmdSort = 3805;
constexpr int kToolBarId = 3806;
constexpr int kNameEditId = 3807;
// The frame's context help (its help hit test).
constexpr int kHelpContextFrame = 0x20000 + kCmdItemMenu;

// Menus: the item menu, the folder menu, the right-drag drop menu, the add-to-library dialog's folder menu
// and the tree's global menu.
constexpr int kMenuItem = 3851, kMenuFolder = 3852, kMenuFolderOnDrop = 3853, kMenuShortFolder = 3854,
              kMenuGlobal = 3855;

// Commands of the item pane (item menu 3851 and the animation switches).
constexpr int kCmdProperties = 32772;
constexpr int kCmdPreferences = 32774;
constexpr int kCmdEditItem = 32786;
constexpr int kCmdAnimateAll = 32787;
constexpr int kCmdAnimateSelected = 32788;
constexpr int kCmdDeleteItems = 32791;
constexpr int kCmdFindAction = 32792;  // the host's find action for the one selected item
// Tab (accelerator table 156): the focus moves on.
constexpr int kCmdFocusCycle = 32794;

// Folder menu (3852) and drop menu (3853) entries.
enum FolderCommand : int {
  kCmdCreate = 32776,
  kCmdRename = 32777,
  kCmdDelete = 32778,
  kCmdCopy = 32780,
  kCmdPaste = 32781,
  kCmdCopyHere = 32782,
  kCmdMoveHere = 32783,
  kCmdMoveBefore = 32784,
  kCmdMoveAfter = 32785,
  kCmdSave = 32789,
  kCmdLoad = 32790,
};

// The host's own commands: on a folder (callback 0x80000) and on items (callback 0x100000).
constexpr int kFirstHostFolderCommand = 61000, kLastHostFolderCommand = 61009;
constexpr int kFirstHostItemCommand = 61010, kLastHostItemCommand = 61019;

constexpr int kWindowCommandBase = 32768, kWindowCommandLast = 32999, kToolkitWindowBase = 20000;
constexpr int kToolkitHostBase = 21000;

constexpr int ToolkitCommandId(int command) {
  if (command >= kWindowCommandBase && command <= kWindowCommandLast)
    return command - kWindowCommandBase + kToolkitWindowBase;
  if (command >= kFirstHostFolderCommand && command <= kLastHostItemCommand)
    return command - kFirstHostFolderCommand + kToolkitHostBase;
  return command;
}

constexpr int CommandIdOf(int toolkit_id) {
  if (toolkit_id >= kToolkitWindowBase && toolkit_id <= kToolkitWindowBase + (kWindowCommandLast - kWindowCommandBase))
    return toolkit_id - kToolkitWindowBase + kWindowCommandBase;
  if (toolkit_id >= kToolkitHostBase &&
      toolkit_id <= kToolkitHostBase + (kLastHostItemCommand - kFirstHostFolderCommand))
    return toolkit_id - kToolkitHostBase + kFirstHostFolderCommand;
  return toolkit_id;
}

static_assert(ToolkitCommandId(kCmdFocusCycle) < 0x7FFF && ToolkitCommandId(kLastHostItemCommand) < 0x7FFF);
static_assert(CommandIdOf(ToolkitCommandId(kCmdDeleteItems)) == kCmdDeleteItems &&
              CommandIdOf(ToolkitCommandId(61003)) == 61003);
static_assert(CommandIdOf(kCmdItemMenu) == kCmdItemMenu);

}  // namespace treasure
