// Start-up and exit of the title editor in the order the program keeps: profile settings, the about box,
// the presets folder, the display depth, clipboard formats, cursors and dither tables, OLE, the document
// template, the main frame, the shell command and the saved placement. The wx application implements
// StartupHost; tests record the calls with a fake.
#pragma once

#include "engine/support/app_message_ids.h"

#include <cstdint>
#include <string>
#include <vector>

#include "editor/view/app_state.h"

namespace editor {

using engine::kMsgDisplayDepth;
constexpr std::uint32_t kMsgOleFailed = 100;  // the framework's OLE message

class StartupHost {
 public:
  virtual ~StartupHost() = default;
  virtual int InitAboutDll() = 0;
  virtual std::string ExecutablePath() = 0;
  virtual int ScreenBitsPerPixel() = 0;
  // Gives the ids of "Kestrix_3D_Data" and "Kestrix_3D_Preset", then registers "Kestrix Tessaro 3".
  virtual std::uint32_t RegisterClipboardFormat(const std::string& name) = 0;
  virtual void LoadCursors() = 0;
  virtual bool InitOle() = 0;
  // Message box of the framework's own table (message 100).
  virtual void ShowFrameworkMessage(std::uint32_t id) = 0;
  virtual void RegisterDocumentTemplate() = 0;
  virtual bool CreateMainFrame() = 0;
  // Embedding or automation asked for on the command line.
  virtual bool StartedAsServer() = 0;
  // A new title when no file is named, else the file opened; false when it fails.
  virtual bool ProcessShellCommand() = 0;
  // true when a saved placement was applied; else the frame is shown the framework's way.
  virtual bool RestorePlacement() = 0;
  virtual void ShowMainFrame() = 0;
};

// The presets folder of an executable path: its directory (cut after the last separator) plus "Presets/".
std::string PresetsFolderOf(const std::string& executablePath);

// Start-up; false ends the program. `state.profile` names the profile file to read.
// The command line: switches begin with '-', or with '/' when they name a switch of the program
// ("/Embedding", "/pt"; compared with case); anything else names a title file (an absolute path begins with
// '/' too). A word the command does not take, or a switch it does not know, is refused: the program says
// why and ends instead of doing something else than asked.
struct CommandLine {
  std::string file;  // the first file named, or empty
  bool embedding = false;
  bool automation = false;
  bool print = false;   // "p" or "pt": print the file and end
  std::string printer;  // the second name, the printer (or PDF file) of "pt"
  std::string refused;  // why the command line cannot be carried out; empty when it can
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// A title file by its name: ".z3d" in any case.
bool IsTitleFileName(const std::string& path);
// Said on the error stream when a container starts the program for embedding or automation.
const char* NoEmbeddingText();

bool RunStartup(StartupHost& host, AppState& state);

// Exit: the custom colours, the anti-aliasing pair and the output level go to the profile.
void SaveExitSettings(const AppState& state);

}  // namespace editor
