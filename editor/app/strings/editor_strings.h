// The title editor's string table: status-line formats, tool bar names, hints and prompts of the main
// program (editor_string_ids.h, command hints by command id), over the engine's built-in message texts. The
// application installs it at start-up with engine::SetAppStringTable.
#pragma once

#include "engine/support/app_strings.h"

namespace editor {

const engine::AppStringTable& EditorStrings();

}  // namespace editor
