// The Undo (kFrameworkUndo) and Redo (kFrameworkRedo) commands of the title view and the re-application of
// restored groups to the renderer. The view forwards its commands here with itself as the scene.
#pragma once

#include <cstdint>

#include "editor/document/framework_commands.h"
#include "editor/document/title_forge_doc.h"
#include "editor/document/title_scene.h"

namespace editor {

void UndoCommand(CTitleForgeDoc& doc, TitleScene& scene);
void RedoCommand(CTitleForgeDoc& doc, TitleScene& scene);
bool CanUndo(const CTitleForgeDoc& doc);
bool CanRedo(const CTitleForgeDoc& doc);

// Re-applies the groups of `mask` (after undo, redo or a preset); recording is off meanwhile.
// `rememberedExtent*` is the current record's extent from before the undo (in-place editing).
void ApplyGroupChanges(CTitleForgeDoc& doc, TitleScene& scene, std::int32_t mask, bool redraw,
                       std::int32_t rememberedExtentX, std::int32_t rememberedExtentY);

}  // namespace editor
