#include "platform/win/profile_text.h"

#include <algorithm>
#include <cstdint>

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

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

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

namespace {

// The line of `all` that starts at `pos`; `number` (from 1) for the trace.
Line parse_line(std::string_view all, std::size_t pos, std::size_t number) {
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
                            number);
    line.name = trim(name);
  } else {
    line.kind = LineKind::Entry;
    std::size_t eq = body.find('=');
    if (eq == std::string_view::npos) {
      platform::core::trace(platform::core::TraceArea::Ini, "line %zu: no '=', read as a key without a value", number);
      line.name = body;
    } else {
      line.name = trim(body.substr(0, eq));
      line.value = trim(body.substr(eq + 1));
    }
  }
  return line;
}

}  // namespace

void ProfileText::parse() {
  lines_.clear();
  for (std::size_t pos = 0; pos < text_.size(); pos = lines_.back().next)
    lines_.push_back(parse_line(text_, pos, lines_.size() + 1));
  index_sections();
}

void ProfileText::index_sections() {
  sections_.clear();
  indexed_ = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != LineKind::Section) continue;
    if (!sections_.empty()) sections_.back().end = i;
    sections_.push_back({lines_[i].name, i, lines_.size()});
  }
}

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

std::size_t ProfileText::line_at(std::size_t pos) const {
  auto it =
      std::upper_bound(lines_.begin(), lines_.end(), pos, [](std::size_t p, const Line& l) { return p < l.begin; });
  return static_cast<std::size_t>(it - lines_.begin()) - 1;
}

// Only the lines the change touches are parsed again; the others move by the change in length. A large
// file edited key by key (a program's settings written at exit) would otherwise be parsed whole each time.
void ProfileText::splice(std::size_t from, std::size_t to, std::string_view replacement) {
  // The old lines [first, last) change: the one holding `from` (or the one it continues, when `from`
  // follows no line break) through the one holding `to`, unless `to` starts a line.
  const std::size_t old_size = text_.size();
  std::size_t first = lines_.size();
  if (from > 0 && text_[from - 1] != '\n') first = line_at(from - 1);
  else if (from < old_size) first = line_at(from);
  std::size_t last = lines_.size();
  if (to < old_size) last = line_at(to) + (lines_[line_at(to)].begin == to ? 0 : 1);
  const std::size_t start = first < lines_.size() ? lines_[first].begin : from;
  const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(replacement.size()) - static_cast<std::ptrdiff_t>(to - from);

  // Changed in place, with room to grow, so that the views before the change stay where they are; when
  // the text moves after all, every view follows it by its distance from the text's start.
  const auto old_base = reinterpret_cast<std::uintptr_t>(text_.data());
  const std::size_t new_size = old_size - (to - from) + replacement.size();
  if (new_size > text_.capacity()) text_.reserve(new_size + new_size / 8);
  text_.replace(from, to - from, replacement);
  const bool moved = reinterpret_cast<std::uintptr_t>(text_.data()) != old_base;
  auto rebase = [&](std::string_view v, std::ptrdiff_t shift) {
    if (v.data() == nullptr) return v;
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(v.data()) - old_base;
    return std::string_view(text_.data() + static_cast<std::ptrdiff_t>(offset) + shift, v.size());
  };

  // A replacement without a line break at its end joins the line after it: that one is parsed again too.
  auto new_begin = [&](std::size_t k) { return k < lines_.size() ? lines_[k].begin + delta : text_.size(); };
  while (last < lines_.size() && new_begin(last) > 0 && text_[new_begin(last) - 1] != '\n') ++last;
  std::vector<Line> fresh;
  for (std::size_t pos = start; pos < new_begin(last); pos = fresh.back().next)
    fresh.push_back(parse_line(text_, pos, first + fresh.size() + 1));

  if (moved) {
    for (std::size_t i = 0; i < first; ++i) {
      lines_[i].name = rebase(lines_[i].name, 0);
      lines_[i].value = rebase(lines_[i].value, 0);
    }
  }
  for (std::size_t i = last; i < lines_.size(); ++i) {
    Line& l = lines_[i];
    l.name = rebase(l.name, delta);
    l.value = rebase(l.value, delta);
    l.begin += delta;
    l.end += delta;
    l.next += delta;
  }
  auto is_section = [](const Line& l) { return l.kind == LineKind::Section; };
  const auto old_first = lines_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto old_last = lines_.begin() + static_cast<std::ptrdiff_t>(last);
  const bool sections_removed = std::any_of(old_first, old_last, is_section);
  const bool sections_change = sections_removed || std::any_of(fresh.begin(), fresh.end(), is_section);
  // New sections after every other one (a program's first settings in a file): added to the index.
  const bool appended = sections_change && !sections_removed && (sections_.empty() || sections_.back().header < first);
  const std::ptrdiff_t line_delta = static_cast<std::ptrdiff_t>(fresh.size()) - (old_last - old_first);
  if (!sections_change || appended) {
    // The same sections in the same order: the name index stays as it is.
    for (Section& sec : sections_) {
      const bool after = sec.header >= last;
      if (moved || after) sec.name = rebase(sec.name, after ? delta : 0);
      if (after) sec.header += line_delta;
      if (sec.end >= last) sec.end += line_delta;
    }
  }
  // The changed lines replaced where they were: one move of the lines after them at most.
  const std::size_t kept = std::min(fresh.size(), last - first);
  std::copy(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(kept), old_first);
  if (fresh.size() > kept)
    lines_.insert(old_first + static_cast<std::ptrdiff_t>(kept), fresh.begin() + static_cast<std::ptrdiff_t>(kept),
                  fresh.end());
  else lines_.erase(old_first + static_cast<std::ptrdiff_t>(kept), old_last);
  if (appended) {
    for (std::size_t i = first; i < first + fresh.size(); ++i) {
      if (lines_[i].kind != LineKind::Section) continue;
      if (!sections_.empty()) sections_.back().end = i;
      sections_.push_back({lines_[i].name, i, lines_.size()});
      if (indexed_) index_.emplace(lowered(lines_[i].name), sections_.size() - 1);  // the first of a name stays
    }
  } else if (sections_change) {
    index_sections();
  }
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
