/*
 * Serves string-table lookups in the user's language, worked out afresh from the environment on
 * every call. load() and text() are thin wrappers over find(), which asks chosen() for the
 * language first. Nothing is cached, so a changed variable takes effect at the next lookup.
 */
#include "platform/win/resource_strings.h"

#include <cstdlib>
#include <cstring>

namespace platform::win {

std::string ui_language() {
  for (const char* var : {"KX_UI_LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v == nullptr || *v == '\0') continue;
    std::string s(v);
    std::size_t cut = s.find_first_of("_.@");
    // "de_DE.UTF-8" is cut to "de", and "C.UTF-8" to "C", which the test below then catches.
    if (cut != std::string::npos) s.resize(cut);
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    // The C locale ends the search: LC_ALL=C with LANG=de_DE gives "", not "de".
    if (s == "c" || s == "posix") return "";
    return s;
  }
  return "";
}

const StringLanguage* StringTable::chosen() const {
  if (languages_.empty()) return nullptr;
  std::string lang = ui_language();
  for (const StringLanguage& l : languages_)
    if (lang == l.language) return &l;
  return &languages_.front();
}

std::optional<std::string_view> StringTable::find(UINT id) const {
  const StringLanguage* l = chosen();
  if (l == nullptr) return std::nullopt;
  // The first match wins, so `entries` overrides `names`; an entry with null text is passed over.
  for (std::span<const StringEntry> entries : {l->entries, l->names})
    for (const StringEntry& e : entries)
      if (e.id == id && e.text != nullptr) return std::string_view(e.text);
  return std::nullopt;
}

int StringTable::load(UINT id, char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  auto s = find(id);
  if (!s) {
    buffer[0] = '\0';
    return 0;
  }
  std::size_t n = s->size() < static_cast<std::size_t>(size - 1) ? s->size() : static_cast<std::size_t>(size - 1);
  // Do not leave half of a multi-byte character at the cut.
  if (n < s->size())
    while (n > 0 && (static_cast<unsigned char>((*s)[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, s->data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

std::string StringTable::text(UINT id) const {
  auto s = find(id);
  return s ? std::string(*s) : std::string();
}

}  // namespace platform::win
