// The text model behind the private profile functions: a file's bytes split into lines, each classified,
// and edits that touch only the lines they change. Internal to platform/win (and its tests and fuzzers).
#pragma once

#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win::profile {

enum class LineKind { Blank, Comment, Section, Entry };

struct Line {
  std::size_t begin = 0;  // first byte of the line
  std::size_t end = 0;    // end of its text, before the line break
  std::size_t next = 0;   // first byte of the next line (after "\n" or "\r\n")
  LineKind kind = LineKind::Blank;
  std::string_view name;   // section name or key, blanks trimmed
  std::string_view value;  // entry text after '=', blanks trimmed, quotes kept ("" without '=')
};

struct Section {
  std::string_view name;
  std::size_t header = 0;  // index of the "[name]" line
  std::size_t end = 0;     // index one past its last line
};

class ProfileText {
 public:
  explicit ProfileText(std::string text);

  const std::string& text() const { return text_; }
  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Section>& sections() const { return sections_; }

  // The first section of that name, compared without regard to case.
  const Section* find_section(std::string_view name) const;
  // The first entry of that key in the section.
  const Line* find_entry(const Section& section, std::string_view key) const;

  // Edits; each returns true when the text changed.
  bool set_value(std::string_view section, std::string_view key, std::string_view value);
  bool delete_key(std::string_view section, std::string_view key);
  bool delete_section(std::string_view section);

 private:
  void parse();
  void index_sections();
  // The index of the line that holds byte `pos` (less than the text's size).
  std::size_t line_at(std::size_t pos) const;
  // Replaces bytes [from, to) and brings lines and sections up to date.
  void splice(std::size_t from, std::size_t to, std::string_view replacement);
  std::string_view eol() const;

  std::string text_;
  std::vector<Line> lines_;
  std::vector<Section> sections_;
  // Lower-cased section name to its first section, built on the first look-up after a parse: a large
  // file read key by key would otherwise compare every section name each time.
  mutable std::unordered_map<std::string, std::size_t> index_;
  mutable bool indexed_ = false;
};

bool iequal(std::string_view a, std::string_view b);
// Value as the readers give it: one pair of enclosing quotes (" or ') removed.
std::string_view unquote(std::string_view value);

}  // namespace platform::win::profile
