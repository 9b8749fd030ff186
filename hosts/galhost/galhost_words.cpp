/*
 * Scans the line once, a flag telling quoted from bare text, so stretches that touch join: a"b c"d
 * is the one word ab cd.
 */
#include "hosts/galhost/galhost_words.h"

namespace galhost {

bool split_words(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
    // Only before the first word does '#' start a comment; in `list #1` it belongs to the word.
    if (i >= line.size() || (words.empty() && line[i] == '#')) break;
    std::string word;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      char c = line[i];
      if (quoted) {
        if (c == '"') {
          quoted = false;
        } else if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[++i];
        } else {
          word += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        break;
      } else {
        word += c;
      }
    }
    if (quoted) return false;
    // A bare "" arrives here as an empty word.
    words.push_back(word);
  }
  return true;
}

}  // namespace galhost
