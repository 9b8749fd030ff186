// The Treasure window's settings: the VaultrySettings block (vaultry_settings.h) and the Magic and MagicDir
// keys of [QR50_UI]. Read when the window is made, written when it is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gallery/treasure/vaultry_settings.h"

namespace treasure {

struct TwSettings {
  VaultrySettings block;
  int magic = 0;
  std::string magic_dir = "c:\\temp";
};

TwSettings& tw_settings();
// What the library obtained when it loaded: the interface font (shellcfg's code 200) and its help file.
LOGFONTA& interface_font();
std::string& help_file();
// Defaults, then the stored block when it reads and its checksum holds, then [QR50_UI].
void LoadTwSettings(const std::string& section);
void SaveTwSettings(const std::string& section);

}  // namespace treasure
