// Fuzz target: an INI file's text split into sections and entries, then edited: a value set in a file of
// any shape must read back from the edited text, and deleting it again must leave no such entry.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win/profile_text.h"

using platform::win::profile::ProfileText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ProfileText text(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& section : text.sections()) (void)text.find_entry(section, "Path");
  text.set_value("Fuzz Section", "Key", "value 1");
  ProfileText again(text.text());
  const auto* section = again.find_section("fuzz section");
  const auto* line = section ? again.find_entry(*section, "key") : nullptr;
  if (line == nullptr || platform::win::profile::unquote(line->value) != "value 1") std::abort();
  again.delete_key("Fuzz Section", "Key");
  ProfileText removed(again.text());
  section = removed.find_section("Fuzz Section");
  if (section != nullptr && removed.find_entry(*section, "Key") != nullptr) {
    // Only an entry that was there before the edit may remain (the first of two is the one edited).
    ProfileText original(std::string(reinterpret_cast<const char*>(data), size));
    const auto* before = original.find_section("Fuzz Section");
    if (before == nullptr || original.find_entry(*before, "Key") == nullptr) std::abort();
  }
  return 0;
}
