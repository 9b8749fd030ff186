/*
 * Builds the sorted list of sibling programs from two key and value lists, and finds what a chosen
 * entry starts. Names are first filtered and merged, then resolved to path and window class, and
 * looked up once more in a list when a program is to be launched. A leading '#' on a key marks a
 * single-instance program and is not part of the name, while the filter and the launch lookup skip
 * keys that begin with '@'. File checks go through the callback in env, so this code does not
 * touch the disk itself.
 */
#include "shell/shellcfg/core/program_list.h"

#include <algorithm>

namespace shellcfg {
namespace {

// Folds ASCII letters only, so the order does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Removes one mark at most: "##A" becomes "#A".
std::string_view without_hash(std::string_view key) {
  if (!key.empty() && key.front() == '#') key.remove_prefix(1);
  return key;
}

}  // namespace

std::string sibling_section_name(std::uint32_t language_id) {
  struct Suffix {
    std::uint32_t id;
    const char* suffix;
  };
  // The whole id is compared, so 1031 gives "IAC_D", while another id of the same language that is
  // not in the table gives "IAC_O".
  static constexpr Suffix kSuffixes[] = {{1028, "C"}, {1030, "DM"}, {1031, "D"},  {1033, "E"},
                                         {1034, "S"}, {1036, "F"},  {1040, "I"},  {1041, "J"},
                                         {1042, "K"}, {1043, "HL"}, {1053, "CH"}, {2052, "SC"}};
  for (const auto& s : kSuffixes)
    if (s.id == language_id) return std::string("IAC_") + s.suffix;
  return "IAC_O";
}

// Bytes compare as unsigned, so values above 127 sort after ASCII. When one text is a prefix of
// the other, the shorter comes first.
int compare_no_case(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(lower(a[i]));
    const auto y = static_cast<unsigned char>(lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Adjacent separators give an empty field and an empty value gives one empty field, so fields[0]
// exists for any input.
std::vector<std::string> split_program_value(std::string_view value, ListSource source) {
  const std::string_view seps = list_separators(source);
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (true) {
    const std::size_t at = value.find_first_of(seps, pos);
    fields.emplace_back(value.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos));
    if (at == std::string_view::npos) break;
    pos = at + 1;
  }
  return fields;
}

bool program_key_passes(std::string_view key, std::string_view value, ListSource source, const ProgramListEnv& env) {
  if (key.empty() || key.front() == '@' || value.empty() || without_hash(key).empty()) return false;
  const auto fields = split_program_value(value, source);
  // This test guards the access to fields[1] and so relies on the required count being at least 2.
  if (fields.size() < list_required_fields(source)) return false;
  // An entry with the host's own window class is left out, whatever its case.
  if (compare_no_case(fields[1], env.host_class) == 0) return false;
  return !fields[0].empty() && env.file_exists && env.file_exists(fields[0]);
}

std::vector<std::string> build_program_names(const KeyValueList& kestrix32, const KeyValueList& kestrix16,
                                             const ProgramListEnv& env) {
  std::vector<std::string> names;
  // Without kestrix32 entries the result is empty, even if kestrix16 has some.
  if (kestrix32.empty()) return names;
  // Inserts before the first name that is not smaller, which keeps the list sorted after each
  // call.
  auto insert_sorted = [&names](std::string_view name) {
    auto at =
        std::find_if(names.begin(), names.end(), [&](const std::string& e) { return compare_no_case(name, e) <= 0; });
    names.emplace(at, name);
  };
  for (const auto& [key, value] : kestrix32)
    if (program_key_passes(key, value, ListSource::Kestrix32, env)) insert_sorted(without_hash(key));
  for (const auto& [key, value] : kestrix16) {
    if (!program_key_passes(key, value, ListSource::Kestrix16, env)) continue;
    const std::string_view name = without_hash(key);
    // A kestrix16 name gives way to an equal name already listed, ignoring case. The kestrix32
    // loop has no such test, so "A" and "#A" there are both kept.
    const bool listed =
        std::any_of(names.begin(), names.end(), [&](const std::string& e) { return compare_no_case(e, name) == 0; });
    if (!listed) insert_sorted(name);
  }
  return names;
}

std::optional<std::string> profile_lookup(const KeyValueList& list, std::string_view key) {
  for (const auto& [k, v] : list)
    if (compare_no_case(k, key) == 0) return v;
  return std::nullopt;
}

// Keeps the order of names and drops those that neither list resolves, so the result can be
// shorter than the input.
std::vector<ProgramEntry> resolve_program_entries(const std::vector<std::string>& names, const KeyValueList& kestrix32,
                                                  const KeyValueList& kestrix16, const ProgramListEnv& env) {
  std::vector<ProgramEntry> entries;
  for (const auto& name : names) {
    std::optional<ProgramEntry> found;
    for (ListSource source : {ListSource::Kestrix32, ListSource::Kestrix16}) {
      const KeyValueList& list = source == ListSource::Kestrix32 ? kestrix32 : kestrix16;
      bool single = false;
      // The plain key wins over the marked one, and an empty value counts as absent. The lookup
      // with '#' runs only after the plain one gave nothing, which is why it alone sets single.
      auto value = profile_lookup(list, name);
      if (!value || value->empty()) {
        value = profile_lookup(list, "#" + name);
        single = true;
      }
      if (!value || value->empty()) continue;
      const auto fields = split_program_value(*value, source);
      // Moves on to the next list instead of giving up the name, so a kestrix32 entry that fails
      // here or at the file test can still be replaced by one from kestrix16.
      if (fields.size() < 2 || compare_no_case(fields[1], env.host_class) == 0) continue;
      if (!env.file_exists || !env.file_exists(fields[0])) continue;
      found = ProgramEntry{name, source, fields[0], fields[1], single};
      break;
    }
    if (found) entries.push_back(std::move(*found));
  }
  return entries;
}

// The index counts from 0, so index 0 with "Paint" gives "&1 Paint". From the tenth item on, the
// ampersand marks just the first digit.
std::string program_item_text(std::size_t index, std::string_view name) {
  return "&" + std::to_string(index + 1) + " " + std::string(name);
}

// Takes the first key equal to the name, case included, and does not look further if that entry is
// bad. The separators follow entry.source, so list has to be the one the entry was resolved from.
LaunchTarget find_launch_target(const KeyValueList& list, const ProgramEntry& entry) {
  LaunchTarget t;
  if (list.empty()) {
    t.result = LaunchLookup::NoList;
    return t;
  }
  for (const auto& [key, value] : list) {
    if (key.empty() || key.front() == '@' || value.empty()) continue;
    if (without_hash(key) != entry.name) continue;
    const auto fields = split_program_value(value, entry.source);
    t.single_instance = key.front() == '#';
    if (t.single_instance) {
      // A single-instance entry needs its window class; other entries do with the path alone.
      if (fields.size() < 2 || fields[1].empty()) {
        t.result = LaunchLookup::BadEntry;
        return t;
      }
      t.window_class = fields[1];
    }
    t.path = fields[0];
    t.result = t.path.empty() ? LaunchLookup::BadEntry : LaunchLookup::Found;
    return t;
  }
  t.result = LaunchLookup::NotFound;
  return t;
}

// "/opt/x/a" gives "/opt/x" and "/a" gives "/". A path without a slash gives an empty text, which
// spawn_detached takes as the current folder.
std::string program_directory(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace shellcfg
