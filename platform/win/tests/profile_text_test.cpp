// Edits of a settings file's text parse again only the lines they touch: after every edit the lines and
// sections are those a fresh parse of the edited text gives, on files of every shape.
#include "platform/win/profile_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::win::profile::Line;
using platform::win::profile::ProfileText;
using platform::win::profile::Section;

namespace {

// What a line or section is, with its views as offsets, so that two texts' models compare.
std::string describe(const ProfileText& t) {
  const char* base = t.text().data();
  auto at = [&](std::string_view v) {
    return v.data() == nullptr ? std::string("-") : std::to_string(v.data() - base) + "+" + std::to_string(v.size());
  };
  std::string out;
  for (const Line& l : t.lines())
    out += std::to_string(static_cast<int>(l.kind)) + " " + std::to_string(l.begin) + "," + std::to_string(l.end) +
           "," + std::to_string(l.next) + " " + at(l.name) + "=" + std::string(l.name) + " " + at(l.value) + "=" +
           std::string(l.value) + "\n";
  for (const Section& s : t.sections())
    out += "[" + std::string(s.name) + "] " + at(s.name) + " " + std::to_string(s.header) + ".." +
           std::to_string(s.end) + "\n";
  return out;
}

using Edit = std::function<bool(ProfileText&)>;

}  // namespace

TEST(ProfileText, EditsLeaveTheModelAFreshParseWouldGive) {
  const std::vector<std::string> files = {
      "",
      "[s]\nk=1",
      "z\n[s\r\r",
      "; top\r\n[A]\r\nk = v\r\nBare\r\n\r\n[B]\r\nx=1\r\n",
      "top=1\n[s]\nk=1\n\n\n[t]\nx=1\ny=2\n[s]\nk=dup\n",
      "[s]\n  k = old ; note\n[u]",
      "short",
  };
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"change a value", [](ProfileText& t) { return t.set_value("s", "k", "a much longer value than before"); }},
      {"shorten a value", [](ProfileText& t) { return t.set_value("B", "x", ""); }},
      {"add a key", [](ProfileText& t) { return t.set_value("s", "new", "1"); }},
      {"add a key to the last section", [](ProfileText& t) { return t.set_value("t", "z", "3"); }},
      {"add a section", [](ProfileText& t) { return t.set_value("fresh", "k", "v"); }},
      {"add a section named like one", [](ProfileText& t) { return t.set_value("FRESH", "k2", "v"); }},
      {"add sections in turn",
       [](ProfileText& t) { return t.set_value("later", "k", "v") && t.set_value("fresh", "x", "1"); }},
      {"delete a key", [](ProfileText& t) { return t.delete_key("s", "k"); }},
      {"delete the first section", [](ProfileText& t) { return t.delete_section("A"); }},
      {"delete a section twice there", [](ProfileText& t) { return t.delete_section("s"); }},
  };
  for (const std::string& file : files) {
    // One text taken through every edit in turn, as a program writes its settings one after another.
    ProfileText text(file);
    for (const auto& [name, edit] : edits) {
      edit(text);
      EXPECT_EQ(describe(text), describe(ProfileText(text.text()))) << name << " on \"" << file << "\"";
      // The section index still finds the first section of each name, in any case.
      for (const Section& s : text.sections()) {
        const Section* first = &s;
        for (const Section& o : text.sections())
          if (platform::win::profile::iequal(o.name, s.name) && o.header < first->header) first = &o;
        EXPECT_EQ(text.find_section(std::string(s.name) + ""), first) << name;
      }
    }
  }
}
