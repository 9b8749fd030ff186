// The KEY=VALUE words of a viohost save: the host's own keys, and the option keys of the plug-in's format,
// which are written into the program's active option set before the save. A key that neither takes is refused
// by its name, a key of the host needs a value, and a numeric option must be a whole number within the
// plug-in's range for it.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace viohost {

struct SaveKeys {
  std::string rate = "25";
  std::string program = "viohost";
  std::string settings;
  std::string temp;
  std::string audio;
  std::string audio_tag;
  std::map<std::string, std::string> options;  // the plug-in's keys, spelt as it spells them
};

struct OptionKey {
  const char* name;
  bool number;
  int low = 0;  // a number's range, both ends taken
  int high = 0;
};
// The keys of the active option set that the plug-in of a format (by its format bit) reads.
std::span<const OptionKey> option_keys(std::uint32_t format_bit);

// Keys are matched without regard to case, as the settings file matches them; a later word wins.
bool parse_save_keys(const std::vector<std::string>& words, std::uint32_t format_bit, SaveKeys& keys, std::string& why);

}  // namespace viohost
