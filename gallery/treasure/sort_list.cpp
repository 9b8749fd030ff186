/*
 * Matches list entries back to key ids by name: the keys claim entries in order of id, at most one
 * each.
 */
#include "gallery/treasure/sort_list.h"

#include "platform/core/windows_1252.h"

namespace treasure {
namespace {

bool begins_with(const std::string& entry, const std::string& name) {
  return platform::core::cp1252_fold_case(entry).starts_with(platform::core::cp1252_fold_case(name));
}

// The first free entry from the second one on, wrapping round, that `matches`; -1 when none.
template <typename Match>
int search(const std::vector<std::string>& list, const std::vector<bool>& taken, Match matches) {
  const std::size_t n = list.size();
  for (std::size_t k = 0; k < n; ++k) {
    // With three entries the order is 1, 2, 0; a single entry is still reached, as 1 % 1 is 0.
    const std::size_t at = (k + 1) % n;
    if (!taken[at] && matches(list[at])) return static_cast<int>(at);
  }
  return -1;
}

}  // namespace

std::vector<int> SortKeysFromList(const std::vector<std::string>& list, const std::vector<std::string>& key_names) {
  std::vector<int> keys(list.size(), -1);
  std::vector<bool> taken(list.size(), false);
  for (std::size_t id = 0; id < key_names.size(); ++id) {
    const std::string& name = key_names[id];
    if (name.empty()) continue;
    // In the list {"Name", "Name 2"} a prefix search for "Name" would meet "Name 2" first, so the
    // whole name is tried before the prefix.
    int at = search(list, taken, [&](const std::string& e) { return e.size() == name.size() && begins_with(e, name); });
    if (at < 0) at = search(list, taken, [&](const std::string& e) { return begins_with(e, name); });
    if (at < 0) continue;
    keys[static_cast<std::size_t>(at)] = static_cast<int>(id);
    taken[static_cast<std::size_t>(at)] = true;
  }
  return keys;
}

}  // namespace treasure
