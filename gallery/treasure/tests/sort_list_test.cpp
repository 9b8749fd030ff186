/*
 * Checks that SortKeysFromList turns a displayed order of names into key numbers.
 */
#include <gtest/gtest.h>

#include "gallery/treasure/sort_list.h"

using treasure::SortKeysFromList;

TEST(SortList, EachPositionGetsTheKeyWhoseNameItHolds) {
  struct Case {
    const char* what;
    std::vector<std::string> list, names;
    // A key is an index into names: "Annotation" comes first in the list and stands at 2, hence
    // {2, 0, 1}. Empty names keep their places, so "Couleur" stays 3; an unmatched entry gives -1.
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"the built-in keys reordered",
       {"Annotation", "Nom", "Description"},
       {"Nom", "Description", "Annotation"},
       {2, 0, 1}},
      {"a deleted key is left out", {"Nom", "Couleur"}, {"Nom", "", "", "Couleur"}, {0, 3}},
      {"a name that begins another goes to its own entry",
       {"Nom", "Nom de fichier"},
       {"Nom", "Nom de fichier"},
       {0, 1}},
      {"and the longer one first in the list", {"Nom de fichier", "Nom"}, {"Nom", "Nom de fichier"}, {1, 0}},
      {"names that differ in case only get one entry each", {"NOM", "nom"}, {"nom", "NOM"}, {1, 0}},
      {"an entry no key names stays without", {"Nom", "Taille"}, {"Nom"}, {0, -1}},
      {"an empty list", {}, {"Nom"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SortKeysFromList(c.list, c.names), c.keys) << c.what;
}
