/*
 * Follows sibling programs from the two settings lists to a launch target, with key and value
 * pairs in memory and a fake file check in place of the disk. The order matches the menu's own:
 * choose the section, filter the keys, build the sorted names, resolve them to entries, then look
 * one up again for launching. Building and resolving ignore case, while the launch lookup respects
 * it.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/shellcfg/core/program_list.h"

namespace shellcfg {
namespace {

// The returned predicate owns the set of paths that count as existing, so it outlives the call.
// The default host class is the one the self-exclusion cases rely on.
ProgramListEnv env_with(std::set<std::string> files, std::string host_class = "HostClass") {
  return {std::move(host_class), [files = std::move(files)](const std::string& p) { return files.count(p) > 0; }};
}

TEST(ProgramList, SectionNameFollowsTheLanguage) {
  // The whole id decides: 2057 does not share a section with 1033 but falls to IAC_O, as does 0.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {1033, "IAC_E"},  {1036, "IAC_F"},  {1031, "IAC_D"}, {1030, "IAC_DM"}, {1043, "IAC_HL"},
      {1053, "IAC_CH"}, {2052, "IAC_SC"}, {1041, "IAC_J"}, {2057, "IAC_O"},  {0, "IAC_O"}};
  for (const auto& [id, name] : cases) EXPECT_EQ(sibling_section_name(id), name) << id;
}

TEST(ProgramList, KeyRules) {
  const auto env = env_with({"/opt/a", "/opt/b c/b"});
  struct Case {
    const char* key;
    const char* value;
    ListSource source;
    bool passes;
  };
  // kestrix32.ini values need four fields parted by "|" or ",", kestrix.ini values three parted by
  // ";". A leading "#" is allowed if a name follows, a leading "@" rules the key out, and the
  // host's class is matched without regard to case.
  const Case cases[] = {
      {"Alpha", "/opt/a|AlphaClass|x|y", ListSource::Kestrix32, true},
      {"Alpha", "/opt/a,AlphaClass,x,y", ListSource::Kestrix32, true},
      {"Alpha", "/opt/a|AlphaClass,x|y", ListSource::Kestrix32, true},  // separators mix
      {"Alpha", "/opt/a|AlphaClass|x", ListSource::Kestrix32, false},   // three fields of four
      {"Alpha", "/opt/a;AlphaClass;x", ListSource::Kestrix16, true},
      {"Alpha", "/opt/a|AlphaClass|x", ListSource::Kestrix16, false},  // "|" is not kestrix.ini's separator
      {"#Alpha", "/opt/a|AlphaClass|x|y", ListSource::Kestrix32, true},
      {"@Alpha", "/opt/a|AlphaClass|x|y", ListSource::Kestrix32, false},
      {"Alpha", "", ListSource::Kestrix32, false},
      {"#", "/opt/a|AlphaClass|x|y", ListSource::Kestrix32, false},
      {"Self", "/opt/a|hostclass|x|y", ListSource::Kestrix32, false},  // the host itself
      {"Gone", "/opt/missing|G|x|y", ListSource::Kestrix32, false},
      {"Blank", "/opt/b c/b|B|x|y", ListSource::Kestrix32, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(program_key_passes(c.key, c.value, c.source, env), c.passes) << c.key << " = " << c.value;
}

TEST(ProgramList, SortingDuplicatesAndMerging) {
  const auto env = env_with({"/p/a", "/p/b", "/p/c", "/p/d", "/p/e"});
  // Three keys drop out: "@Hidden" by its prefix, "Host" because its class is the host's, and
  // "Empty" for lack of a value.
  const KeyValueList k32 = {
      {"beta", "/p/b|B1|x|y"}, {"Alpha", "/p/a|A|x|y"},  {"@Hidden", "/p/a|H|x|y"},
      {"Beta", "/p/b|B2|x|y"}, {"#Delta", "/p/d|D|x|y"}, {"Host", "/p/a|HostClass|x|y"},
      {"Empty", ""},
  };
  // "ALPHA" is already known as "Alpha" and the file of "Echo" does not exist, so only "Charlie"
  // is added.
  const KeyValueList k16 = {{"ALPHA", "/p/a;A;x"}, {"Charlie", "/p/c;C;x"}, {"Echo", "/p/missing;E;x"}};
  const auto names = build_program_names(k32, k16, env);
  // Equal names without regard to case both stay, the later one first; kestrix.ini adds only new names.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "beta", "Charlie", "Delta"}));

  EXPECT_TRUE(build_program_names({}, k16, env).empty());  // no kestrix32 keys, no menu

  const auto entries = resolve_program_entries(names, k32, k16, env);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[2].window_class, "B1");  // the profile finds the first key equal without regard to case
  EXPECT_EQ(entries[3].source, ListSource::Kestrix16);
  EXPECT_EQ(entries[3].path, "/p/c");
  // The "#" of "#Delta" is not part of the name; it becomes the single_instance flag.
  EXPECT_TRUE(entries[4].single_instance);
  EXPECT_EQ(entries[4].window_class, "D");
  // The shortcut digit is the index plus one, so index 4 shows as 5.
  EXPECT_EQ(program_item_text(4, entries[4].name), "&5 Delta");
}

// The kestrix32.ini entry points to a file that is gone, so the key of the same name in
// kestrix.ini supplies both path and source.
TEST(ProgramList, FallsBackToKestrixIniWhenTheFirstEntryNoLongerServes) {
  const auto env = env_with({"/p/new"});
  const KeyValueList k32 = {{"Tool", "/p/gone|T|x|y"}};
  const KeyValueList k16 = {{"Tool", "/p/new;T;x"}};
  const auto entries = resolve_program_entries({"Tool"}, k32, k16, env);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, ListSource::Kestrix16);
  EXPECT_EQ(entries[0].path, "/p/new");
}

TEST(ProgramList, LaunchLookupWalksTheWholeList) {
  KeyValueList list;
  // The 300 fillers put every key looked up below far down the list, so a walk that stopped early
  // would miss them.
  for (int i = 0; i < 300; ++i) list.emplace_back("Program number " + std::to_string(i), "/p/x|C|x|y");
  list.emplace_back("@Comment", "");
  list.emplace_back("Empty", "");
  list.emplace_back("#Single Instance Program With A Long Name", "/p/s|SingleClass,x|y");
  // Marked as single instance but with an empty class field, which the lookup below reports as
  // BadEntry.
  list.emplace_back("#NoClass", "/p/n||x|y");
  list.emplace_back("Target", "/opt/My Programs/Tool/tool|TC|x|y");

  // Path and class are left empty because the lookup goes by name and source and takes the rest
  // from the list.
  ProgramEntry e{"Target", ListSource::Kestrix32, "", "", false};
  auto t = find_launch_target(list, e);
  EXPECT_EQ(t.result, LaunchLookup::Found);
  EXPECT_EQ(t.path, "/opt/My Programs/Tool/tool");
  EXPECT_EQ(program_directory(t.path), "/opt/My Programs/Tool");

  e.name = "Single Instance Program With A Long Name";
  t = find_launch_target(list, e);
  EXPECT_EQ(t.result, LaunchLookup::Found);
  EXPECT_TRUE(t.single_instance);
  EXPECT_EQ(t.window_class, "SingleClass");  // either separator ends the class

  e.name = "NoClass";
  EXPECT_EQ(find_launch_target(list, e).result, LaunchLookup::BadEntry);
  e.name = "target";  // the walk compares with regard to case
  EXPECT_EQ(find_launch_target(list, e).result, LaunchLookup::NotFound);
  // An empty list is told apart from a missing name: klcPalsExec shows a message for NoList but
  // stays silent for NotFound.
  EXPECT_EQ(find_launch_target({}, e).result, LaunchLookup::NoList);
}

}  // namespace
}  // namespace shellcfg
