// The words of one galhost command line: split at blanks, double quotes group a word ("a b"), a backslash
// inside quotes keeps the next character as it is; a line starting with '#' is a comment.
#pragma once

#include <string>
#include <vector>

namespace galhost {

// False when a quote is not closed.
bool split_words(const std::string& line, std::vector<std::string>& words);

}  // namespace galhost
