// The sort dialog's answer: which sort key each position of its reordered list stands for. The list
// holds the keys' names only, so each key's name is looked up in it the way the list box searches
// (letter case ignored, from the second entry on, wrapping round), an entry that spells the whole name
// before one that only begins with it, and an entry given to a key before is not given again.
#pragma once

#include <string>
#include <vector>

namespace treasure {

// The key ids in list order (-1 where no key's name was found). `key_names` is indexed by key id; an
// empty name is a deleted key.
std::vector<int> SortKeysFromList(const std::vector<std::string>& list, const std::vector<std::string>& key_names);

}  // namespace treasure
