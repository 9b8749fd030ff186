// Fuzz target: an INI file's text split into sections and entries, then edited: a value set in a file of
// any shape must read back from the edited text, and deleting it again must leave no such entry. After
// every edit, which parses again only the lines it touches, the lines and sections must be those a fresh
// parse of the edited text gives.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win/profile_text.h"

using platform::win::profile::ProfileText;

namespace {

bool same_view(const ProfileText& a, std::string_view x, const ProfileText& b, std::string_view y) {
  if (x.data() == nullptr || y.data() == nullptr) return x.data() == y.data();
  return x.data() - a.text().data() == y.data() - b.text().data() && x.size() == y.size();
}

void expect_as_parsed(const ProfileText& edited) {
  const ProfileText fresh(edited.text());
  if (edited.lines().size() != fresh.lines().size() || edited.sections().size() != fresh.sections().size())
    std::abort();
  for (std::size_t i = 0; i < fresh.lines().size(); ++i) {
    const auto& e = edited.lines()[i];
    const auto& f = fresh.lines()[i];
    if (e.begin != f.begin || e.end != f.end || e.next != f.next || e.kind != f.kind ||
        !same_view(edited, e.name, fresh, f.name) || !same_view(edited, e.value, fresh, f.value))
      std::abort();
  }
  for (std::size_t i = 0; i < fresh.sections().size(); ++i) {
    const auto& e = edited.sections()[i];
    const auto& f = fresh.sections()[i];
    if (e.header != f.header || e.end != f.end || !same_view(edited, e.name, fresh, f.name)) std::abort();
    if (edited.find_section(f.name) != &edited.sections()[fresh.find_section(f.name) - &fresh.sections()[0]])
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ProfileText text(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& section : text.sections()) (void)text.find_entry(section, "Path");
  text.set_value("Fuzz Section", "Key", "value 1");
  expect_as_parsed(text);
  // Edits inside the file as it came, in its first section.
  ProfileText inside(std::string(reinterpret_cast<const char*>(data), size));
  if (!inside.sections().empty()) {
    const std::string first(inside.sections().front().name);
    inside.set_value(first, "Path", "c:\\elsewhere");
    expect_as_parsed(inside);
    inside.delete_key(first, "Path");
    expect_as_parsed(inside);
    inside.delete_section(first);
    expect_as_parsed(inside);
  }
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
