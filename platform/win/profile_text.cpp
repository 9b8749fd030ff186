#include "platform/win/profile_text.h"

#include "platform/core/trace.h"

namespace platform::win::profile {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

ProfileText::ProfileText(std::string text) : text_(std::move(text)) { parse(); }

void ProfileText::parse() {
  lines_.clear();
  sections_.clear();
  indexed_ = false;
  std::string_view all(text_);
  std::size_t pos = 0;
  while (pos < all.size()) {
    Line line;
    line.begin = pos;
    std::size_t nl = all.find('\n', pos);
    line.next = nl == std::string_view::npos ? all.size() : nl + 1;
    line.end = nl == std::string_view::npos ? all.size() : nl;
    if (line.end > line.begin && all[line.end - 1] == '\r') --line.end;
    std::string_view body = trim(all.substr(line.begin, line.end - line.begin));
    if (body.empty()) {
      line.kind = LineKind::Blank;
    } else if (body.front() == ';') {
      line.kind = LineKind::Comment;
    } else if (body.front() == '[') {
      line.kind = LineKind::Section;
      std::string_view name = body.substr(1);
      std::size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      else
        platform::core::trace(platform::core::TraceArea::Ini, "line %zu: a section without ']', named by the rest",
                              lines_.size() + 1);
      line.name = trim(name);
    } else {
      line.kind = LineKind::Entry;
      std::size_t eq = body.find('=');
      if (eq == std::string_view::npos) {
        platform::core::trace(platform::core::TraceArea::Ini, "line %zu: no '=', read as a key without a value",
                              lines_.size() + 1);
        line.name = body;
      } else {
        line.name = trim(body.substr(0, eq));
        line.value = trim(body.substr(eq + 1));
      }
    }
    pos = line.next;
    lines_.push_back(line);
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != LineKind::Section) continue;
    if (!sections_.empty()) sections_.back().end = i;
    sections_.push_back({lines_[i].name, i, lines_.size()});
  }
}

namespace {

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

}  // namespace

const Section* ProfileText::find_section(std::string_view name) const {
  if (!indexed_) {
    index_.clear();
    for (std::size_t i = sections_.size(); i-- > 0;) index_[lowered(sections_[i].name)] = i;
    indexed_ = true;
  }
  auto it = index_.find(lowered(name));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

const Line* ProfileText::find_entry(const Section& section, std::string_view key) const {
  for (std::size_t i = section.header + 1; i < section.end; ++i)
    if (lines_[i].kind == LineKind::Entry && iequal(lines_[i].name, key)) return &lines_[i];
  return nullptr;
}

std::string_view ProfileText::eol() const {
  // New lines follow the file's own convention.
  std::size_t nl = text_.find('\n');
  if (nl != std::string::npos && nl > 0 && text_[nl - 1] == '\r') return "\r\n";
  return "\n";
}

void ProfileText::splice(std::size_t from, std::size_t to, std::string_view replacement) {
  text_.replace(from, to - from, replacement);
  parse();
}

bool ProfileText::set_value(std::string_view section, std::string_view key, std::string_view value) {
  std::string nl(eol());
  const Section* s = find_section(section);
  if (s == nullptr) {
    std::string add;
    if (!text_.empty() && text_.back() != '\n') add += nl;
    add += "[" + std::string(section) + "]" + nl + std::string(key) + "=" + std::string(value) + nl;
    splice(text_.size(), text_.size(), add);
    return true;
  }
  if (const Line* line = find_entry(*s, key)) {
    // Keep the key as the file spells it and whatever stood before it on the line.
    std::string_view whole(text_.data() + line->begin, line->end - line->begin);
    std::size_t key_at = line->name.data() - text_.data();
    std::string replacement =
        std::string(text_, line->begin, key_at - line->begin) + std::string(line->name) + "=" + std::string(value);
    if (replacement == whole) return false;
    splice(line->begin, line->end, replacement);
    return true;
  }
  // New key: after the section's last non-blank line, so blank lines between sections stay where they are.
  std::size_t after = s->header;
  for (std::size_t i = s->header + 1; i < s->end; ++i)
    if (lines_[i].kind != LineKind::Blank) after = i;
  const Line& last = lines_[after];
  std::string add = std::string(key) + "=" + std::string(value) + nl;
  // The file's last line may lack its break; a CR before the end is no break either.
  if (text_[last.next - 1] != '\n') add = nl + add;
  splice(last.next, last.next, add);
  return true;
}

bool ProfileText::delete_key(std::string_view section, std::string_view key) {
  const Section* s = find_section(section);
  if (s == nullptr) return false;
  const Line* line = find_entry(*s, key);
  if (line == nullptr) return false;
  splice(line->begin, line->next, "");
  return true;
}

bool ProfileText::delete_section(std::string_view section) {
  bool changed = false;
  while (const Section* s = find_section(section)) {
    std::size_t from = lines_[s->header].begin;
    std::size_t to = s->end < lines_.size() ? lines_[s->end].begin : text_.size();
    splice(from, to, "");
    changed = true;
  }
  return changed;
}

}  // namespace platform::win::profile
