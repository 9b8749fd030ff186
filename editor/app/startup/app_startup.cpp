/*
 * Parses the command line into a record, runs start-up through the host and saves settings at
 * exit. RunStartup first copies the profile into the shared AppState, then takes the host's steps
 * in a fixed order and returns false at the first required step that fails. SaveExitSettings later
 * writes part of that same state back to the profile.
 */
#include "editor/app/startup/app_startup.h"

#include <algorithm>
#include <cctype>

#include "editor/app/startup/presets_location.h"

#include "engine/support/dither_tables.h"
#include "engine/support/message_box.h"

namespace editor {

std::string PresetsFolderOf(const std::string& executablePath) {
  // The cut keeps the separator: "/opt/a/prog" gives "/opt/a/Presets/". A bare "prog" gives the
  // relative "Presets/".
  const std::size_t cut = executablePath.find_last_of("/\\");
  const std::string dir = cut == std::string::npos ? std::string() : executablePath.substr(0, cut + 1);
  return dir + "Presets/";
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine c;
  bool printTo = false;
  std::vector<std::string> words;
  auto refuse = [&c](std::string why) {
    // The first reason is kept; parsing goes on, but later refusals do not replace it.
    if (c.refused.empty()) c.refused = std::move(why);
  };
  for (const std::string& a : arguments) {
    if (a.empty()) continue;
    const std::string name = a.size() > 1 ? a.substr(1) : std::string();
    const bool known = name == "Embedding" || name == "Automation" || name == "p" || name == "pt" || name == "dde" ||
                       name == "Unregister";
    // Any word of two or more characters that begins with '-' is a switch, so a mistyped one is
    // refused below. With '/' just the known names count: "/pt" is a switch, "/home/a.z3d" a file.
    // A lone "-" is an ordinary word.
    if (!(a.size() > 1 && a[0] == '-') && !(a[0] == '/' && known)) {
      words.push_back(a);
      continue;
    }
    if (name == "Embedding") c.embedding = true;
    else if (name == "Automation") c.automation = true;
    else if (name == "p") c.print = true;
    else if (name == "pt") c.print = printTo = true;
    // The framework's shell switches, whose services this system does not have.
    else if (name == "dde")
      refuse(a +
             ": the shell's DDE conversation does not exist on this system; name the titles to open on the "
             "command line.");
    else if (name == "Unregister")
      refuse(a +
             ": the program keeps no registration of its own on this system; its desktop entry and file type "
             "belong to the installation and go with it.");
    else refuse("\"" + a + "\" is not a switch of this program.");
  }
  // One title, and with "pt" its printer; the printer driver and port that follow have no meaning here.
  const std::size_t taken = std::min<std::size_t>(words.size(), printTo ? 2 : 1);
  if (taken > 0) c.file = words[0];
  if (taken > 1) c.printer = words[1];
  // With "pt" and three names, taken is 2 and words[2] is the one reported; without it, the second
  // name already is.
  if (words.size() > taken)
    refuse("\"" + words[taken] + "\" is more than the command line takes: one title" +
           (printTo ? std::string(" and one printer or PDF file") : std::string()) +
           ". A name with spaces goes in quotes.");
  return c;
}

bool IsTitleFileName(const std::string& path) {
  // A bare ".z3d" has four characters and does not count as a title's name.
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 4);
  // The cast to unsigned char matters: std::tolower is undefined for the negative values that a
  // plain char of a non-ASCII name can have.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".z3d";
}

const char* NoEmbeddingText() {
  return "ZINNIA 3D: embedding titles in the documents of other programs does not exist on this system.";
}

bool RunStartup(StartupHost& host, AppState& state) {
  const AppSettings settings = ReadAppSettings(state.profile);
  state.quality.Load(settings.aaScale, settings.aaMulti, settings.outputQuality);
  state.output = settings.output;
  state.userColours = settings.userColours;
  state.previewPages = settings.previewPages;

  // Zero ends start-up here, before the presets folder is chosen and, on a first start, filled.
  if (host.InitAboutDll() == 0) return false;
  state.presetsFolder = StartupPresetsFolder(host.ExecutablePath(), UserPresetsFolder());

  const int bits = host.ScreenBitsPerPixel();
  if (bits != 16 && bits != 24 && bits != 32) {
    engine::AppMessageBox(kMsgDisplayDepth);
    return false;
  }

  state.dataFormat = host.RegisterClipboardFormat("Kestrix_3D_Data");
  state.presetFormat = host.RegisterClipboardFormat("Kestrix_3D_Preset");
  host.RegisterClipboardFormat("Kestrix Tessaro 3");

  host.LoadCursors();
  static engine::DitherTables tables;
  engine::BuildDitherTables(tables);

  if (!host.InitOle()) {
    host.ShowFrameworkMessage(kMsgOleFailed);
    return false;
  }
  host.RegisterDocumentTemplate();
  if (!host.CreateMainFrame()) return false;

  // A server start ends here with success: no shell command runs and the frame is not shown.
  // Otherwise the command comes before the frame is placed, so a file that fails to open ends the
  // program first.
  if (!host.StartedAsServer()) {
    if (!host.ProcessShellCommand()) return false;
    if (!host.RestorePlacement()) host.ShowMainFrame();
  }
  return true;
}

void SaveExitSettings(const AppState& state) {
  const engine::AntiAliasSettings pair = state.quality.pair();
  WriteExitSettings(state.profile, state.userColours, pair.scale, pair.multipass, state.quality.outputLevel());
}

}  // namespace editor
