/*
 * Carries out the preset shelf commands on the panel the document reports at the time of the call,
 * and answers whether a command may be offered. A known id counts as handled even without a panel.
 */
#include "editor/document/preset_commands.h"

#include "editor/document/title_forge_doc.h"

namespace editor {

bool OnPresetCommand(CTitleForgeDoc& doc, int command) {
  PresetShelfPanel* panel = doc.GetPresetBar();
  switch (command) {
    case kCmdAddToPresetShelf:
      if (panel) panel->AddCurrent(doc);
      return true;
    case kCmdInsertPreset:
      if (panel) panel->InsertCurrent(doc);
      return true;
    case kCmdApplyToPresetShelf:
      if (panel) panel->ApplyTitleToFolder(*doc.current);
      return true;
    case kCmdSavePresetShelf:
      if (panel) panel->SaveAll();
      return true;
    default: return false;
  }
}

bool IsPresetCommandEnabled(const CTitleForgeDoc& doc, int command) {
  const PresetShelfPanel* panel = doc.GetPresetBar();
  if (!panel) return false;
  // Ids other than these two, unknown ones included, are enabled as soon as a panel exists.
  if (command != kCmdAddToPresetShelf && command != kCmdInsertPreset) return true;
  switch (panel->CurrentFolder()) {
    case kPresetFolderTexture: return doc.current->texture_applied();
    case kPresetFolderAnimation: return doc.lastFrame.recordSize == title::kTitleRecordSize;
    default: return true;
  }
}

}  // namespace editor
