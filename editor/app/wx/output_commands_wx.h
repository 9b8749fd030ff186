// The title view's output commands as the main frame offers them: the "Save As" submenu of the File menu
// (BMP, GIF, JPEG and TGA pictures or sequences, GIF animations, video), "Dimensions...", the texture and
// background image commands of the attribute pages (kIdLoadTexture, kIdLoadBackground) and printing. Each
// runs on the application's active title view through editor/export, with the view's renderer, the
// application's one output-settings record and the progress reporter (Esc cancels).
//   InstallOutputCommands(frame, file, state, documents);   // once, from the main frame's construction
#pragma once

#include <cstdint>
#include <string>

class wxDocManager;
class wxFrame;
class wxMenu;

namespace editor {
class CTitleForgeView;
struct AppState;
}  // namespace editor

namespace editor::wxui {

// Menu texts of the File menu's entries.
constexpr const char* kMenuSaveAs = "Save &As Picture";
constexpr const char* kMenuDimensions = "&Dimensions...";
constexpr const char* kMenuLoadTexture = "Load &Texture Image File...";
constexpr const char* kMenuLoadBackground = "Load Back&ground Image File...";
constexpr int kCmdDimensions = 32831;

// Adds the entries to `file` (before its last separator) and binds the commands on `frame`; they run on
// the active view of `app` and name the files after the current document of `documents`.
void InstallOutputCommands(wxFrame& frame, wxMenu& file, AppState& app, wxDocManager* documents);

}  // namespace editor::wxui
