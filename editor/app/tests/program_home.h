// The title editor as a build has it, in a folder of the test's own: the program's place with the shipped
// presets beside it ("program/Presets", a copy of the build's) and the user's settings folder ("settings").
// A second process of the test starts it again on the same folder, as a restart.
//   const fs::path home = make_program_home("restart_home");
//   TitleForgeApp& a = start_in_home(home);
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/app/tests/gui_harness.h"

namespace editor::wxui::gui {

inline std::filesystem::path shipped_presets() { return std::filesystem::path(KX_BINARY_DIR) / "editor" / "Presets"; }

// A fresh home under the test's output folder, with the shipped presets beside its program.
inline std::filesystem::path make_program_home(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path home = kx::testing::output_dir() / name;
  fs::remove_all(home);
  fs::create_directories(home / "program");
  fs::copy(shipped_presets(), home / "program" / "Presets", fs::copy_options::recursive);
  return home;
}

inline TitleForgeApp& start_in_home(const std::filesystem::path& home) {
  setenv("KX_SETTINGS_ROOT", (home / "settings").c_str(), 1);
  return *start_program([home] { return new ProgramAt(home / "program" / "titleforge"); });
}

// The item count a preset folder file holds (its second field), -1 when it cannot be read.
inline int preset_file_count(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[8] = {};
  if (!in.read(reinterpret_cast<char*>(head), 8)) return -1;
  return head[4] | head[5] << 8 | head[6] << 16 | head[7] << 24;
}

}  // namespace editor::wxui::gui
