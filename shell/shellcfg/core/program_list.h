// The sibling-program lists: which programs of the product family the "&Switch" menu offers, read from the
// [IAC_<suffix>] section of "kestrix32.ini" and the [IAC] section of "kestrix.ini", and how a chosen entry is
// found again when it is launched. Pure functions over key/value lists; the menu and launch code feed them
// from the profile files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shellcfg {

// "IAC_" plus the suffix of a language id ("IAC_E" for 1033, "IAC_O" for a language without its own).
std::string sibling_section_name(std::uint32_t language_id);

// One section of a list file in file order: key and value as the profile functions return them.
using KeyValueList = std::vector<std::pair<std::string, std::string>>;

enum class ListSource : std::int32_t { Kestrix16 = 0, Kestrix32 = 1 };

inline const char* list_file_name(ListSource s) { return s == ListSource::Kestrix32 ? "kestrix32.ini" : "kestrix.ini"; }
inline const char* list_separators(ListSource s) { return s == ListSource::Kestrix32 ? "|," : ";,"; }
inline std::size_t list_required_fields(ListSource s) { return s == ListSource::Kestrix32 ? 4 : 3; }

// The value's fields split at either separator of its file.
std::vector<std::string> split_program_value(std::string_view value, ListSource source);

// Compares without regard to ASCII case; <0, 0, >0.
int compare_no_case(std::string_view a, std::string_view b);

struct ProgramListEnv {
  std::string host_class;                               // the host window's class (a program skips itself)
  std::function<bool(const std::string&)> file_exists;  // does the program file exist
};

// Does a key of the given file enter the menu.
bool program_key_passes(std::string_view key, std::string_view value, ListSource source, const ProgramListEnv& env);

// Sorted display names: names of the first file inserted before the first name they do not sort after
// (so of two names equal without regard to case the later one comes first); names of the second file only
// when not listed yet. Empty when the first list is empty.
std::vector<std::string> build_program_names(const KeyValueList& kestrix32, const KeyValueList& kestrix16,
                                             const ProgramListEnv& env);

// A listed program as the menu keeps it.
struct ProgramEntry {
  std::string name;  // the display name, whole
  ListSource source = ListSource::Kestrix32;
  std::string path;  // the program file
  std::string window_class;
  bool single_instance = false;
};

// The value of `key` as the profile functions would give it: the first key equal without regard to case.
std::optional<std::string> profile_lookup(const KeyValueList& list, std::string_view key);

// Finds each name's entry again, by the name and else by "#" and the name, in the first file and else in
// the second. Names that no longer resolve are dropped.
std::vector<ProgramEntry> resolve_program_entries(const std::vector<std::string>& names, const KeyValueList& kestrix32,
                                                  const KeyValueList& kestrix16, const ProgramListEnv& env);

// Item text of the menu entry at 0-based position i: "&<i+1> <name>".
std::string program_item_text(std::size_t index, std::string_view name);

// What launching an entry finds in its list file.
enum class LaunchLookup { Found, NoList, NotFound, BadEntry };
struct LaunchTarget {
  LaunchLookup result = LaunchLookup::NotFound;
  bool single_instance = false;
  std::string window_class;  // of a single-instance program
  std::string path;          // the program file
};
// Walks the whole key list of the entry's file: "@" keys and empty values are skipped as in the menu; the
// key (without "#") equal to the name, with regard to case, ends the walk.
LaunchTarget find_launch_target(const KeyValueList& list, const ProgramEntry& entry);

// The directory of a program path (up to its last "/"); empty when it has none.
std::string program_directory(std::string_view path);

}  // namespace shellcfg
