/*
 * Turns KEY=VALUE words from the command line into a SaveKeys record. Each key is looked up
 * without regard to case, first among the host's own settings, then among the options of the
 * chosen format. Numeric options are checked for form and range before they are stored, and the
 * first bad word ends the parse with a reason. Words accepted before that remain in the record.
 */
#include "hosts/viohost/save_keys.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "plugins/vio_contract.h"

namespace viohost {

namespace {

// The plug-ins' ranges: the sheet refuses a number outside them, and so does the command line.
constexpr OptionKey kAviKeys[] = {
    {"TargetDrive", true, 0, 11},  {"DataRate", true, 50, 32767},
    {"CheckDataRate", true, 0, 1}, {"Tolerance", true, 0, 99},
    {"Interleave", true, 0, 1},    {"PackAudio", true, 1, 30},
    {"PadFrame", true, 0, 1},      {"Codec", false},
    {"Quality", true, 1, 100},     {"KeyFrame", true, 1, 999},
    {"OutBits", true, 0, 2},       {"UseCommPal", true, 0, 1},
    {"CommPal", true, 0, 4},       {"CustomPalFile", false},
};
constexpr OptionKey kFlicKeys[] = {{"UseCommPal", true, 0, 1}, {"CommPal", true, 0, 4}, {"CustomPalFile", false}};

// Ties a key to the SaveKeys member it fills, so one lookup serves all the host's settings and a
// new one needs only a table entry.
struct HostKey {
  const char* name;
  std::string SaveKeys::*field;
};
constexpr HostKey kHostKeys[] = {
    {"rate", &SaveKeys::rate}, {"program", &SaveKeys::program}, {"settings", &SaveKeys::settings},
    {"temp", &SaveKeys::temp}, {"audio", &SaveKeys::audio},     {"audiotag", &SaveKeys::audio_tag},
};

bool same(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// Takes one optional sign and then at least one digit: "+5" and "-3" pass, "-" and the empty
// string do not.
bool whole_number(const std::string& v) {
  std::size_t i = !v.empty() && (v[0] == '-' || v[0] == '+') ? 1 : 0;
  return i < v.size() &&
         std::all_of(v.begin() + std::ptrdiff_t(i), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number, however many digits it has, against the key's range.
bool within(const std::string& v, const OptionKey& key) {
  // strtoll sets errno only on failure, so an old value must be cleared first. A number of thirty
  // digits then reports ERANGE and is refused.
  errno = 0;
  const long long n = std::strtoll(v.c_str(), nullptr, 10);
  return errno != ERANGE && n >= key.low && n <= key.high;
}

}  // namespace

std::span<const OptionKey> option_keys(std::uint32_t format_bit) {
  if (format_bit == vio::kFormatAvi) return kAviKeys;
  return kFlicKeys;
}

bool parse_save_keys(const std::vector<std::string>& words, std::uint32_t format_bit, SaveKeys& keys,
                     std::string& why) {
  const auto options = option_keys(format_bit);
  for (const std::string& word : words) {
    auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0) {
      why = "option " + word + " is not KEY=VALUE";
      return false;
    }
    // Split at the first equals sign, so a value may contain more of them.
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    auto host =
        std::find_if(std::begin(kHostKeys), std::end(kHostKeys), [&](const HostKey& k) { return same(key, k.name); });
    if (host != std::end(kHostKeys)) {
      if (value.empty()) {
        why = "option " + word + " has no value";
        return false;
      }
      keys.*(host->field) = value;
      continue;
    }
    auto option = std::find_if(options.begin(), options.end(), [&](const OptionKey& k) { return same(key, k.name); });
    if (option == options.end()) {
      why = "unknown key " + key + ": viohost takes";
      for (const HostKey& k : kHostKeys) why += std::string(" ") + k.name + ",";
      why += " and the plug-in's options";
      for (const OptionKey& k : options) why += std::string(k.name == options[0].name ? " " : ", ") + k.name;
      return false;
    }
    if (option->number && !whole_number(value)) {
      why = "option " + key + "=" + value + " is not a whole number";
      return false;
    }
    if (option->number && !within(value, *option)) {
      why = "option " + key + "=" + value + " is out of range: " + option->name + " takes " +
            std::to_string(option->low) + " to " + std::to_string(option->high);
      return false;
    }
    // Stored under the table's spelling, so "quality=80" followed by "QUALITY=90" leaves one
    // entry, 90.
    keys.options[option->name] = value;
  }
  return true;
}

}  // namespace viohost
