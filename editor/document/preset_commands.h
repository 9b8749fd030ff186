// The document's commands on the PresetShelf panel (add, insert, apply to the shelf, save its files) and
// their enabling. The panel (`CThumbWnd`) implements PresetShelfPanel; the frame that shows the document
// tells the document where its panel is (the in-place frame's while edited in place, else the main frame's).
#pragma once

#include <cstdint>

#include "editor/document/default_title_source.h"
#include "title/title_record.h"

namespace editor {

class CTitleForgeDoc;

constexpr int kCmdAddToPresetShelf = 1130;
constexpr int kCmdInsertPreset = 32813;
constexpr int kCmdApplyToPresetShelf = 32815;
constexpr int kCmdSavePresetShelf = 32817;

constexpr int kPresetFolderAnimation = 1;
constexpr int kPresetFolderTexture = 4;

// Document template string (129): new titles "Untitled-" with a number, extension ".z3d", registered type
// "Z3D.Document", object type name "ZINNIA 3D Object".
constexpr char kDocTemplateString[] = "\nUntitled-\nz3d\nZINNIA 3D Files (*.z3d)\n.z3d\nZ3D.Document\nZINNIA 3D Object";

class PresetShelfPanel : public DefaultTitleSource {
 public:
  // Index of the folder the panel shows.
  virtual int CurrentFolder() const = 0;
  // A new item built from the document at the end of the current folder, or before its selected item.
  virtual void AddCurrent(CTitleForgeDoc& doc) = 0;
  virtual void InsertCurrent(CTitleForgeDoc& doc) = 0;
  // The current folder takes the record as its sample title and re-renders its thumbnails.
  virtual void ApplyTitleToFolder(const title::TitleRecord& record) = 0;
  virtual void SaveAll() = 0;
};

// Runs a command; nothing happens without a panel. False for other ids.
bool OnPresetCommand(CTitleForgeDoc& doc, int command);
// The update handler: 1130 and 32813 need a panel and, in the Texture folder, an applied texture, in the
// Animation folder a last key frame that is set up; 32815 and 32817 need a panel.
bool IsPresetCommandEnabled(const CTitleForgeDoc& doc, int command);

}  // namespace editor
