// String tables compiled into the module that owns them, one per language the module has; the language is
// chosen at run time (ui_language()), falling back to the module's first language. Each module writes
//   constexpr platform::win::StringEntry kNames[] = {{13, "KESTRIX32.INI"}, ...};   // alike in every language
//   constexpr platform::win::StringEntry kGerman[] = {{7000, "..."}, ...};
//   constexpr platform::win::StringLanguage kLanguages[] = {{"de", kGerman, kNames}};
//   const platform::win::StringTable kStrings{kLanguages};
// and loads with kStrings.load(id, buffer, size) (the platform's LoadString) or kStrings.find(id). The texts
// of its windows that are no string-table entries follow the same choice:
//   constexpr platform::win::LanguageTexts<PageTexts> kPages[] = {{"de", &kGermanPage}, {"fr", &kFrenchPage}};
//   const PageTexts& page = platform::win::chosen_texts(kStrings, kPages);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"

namespace platform::win {

struct StringEntry {
  UINT id;
  const char* text;  // UTF-8
};

struct StringLanguage {
  const char* language;  // two-letter code: "de", "fr", "en"
  std::span<const StringEntry> entries;
  // Entries that name things (files, keys, sections, formats), the same in every language of the module;
  // looked up after `entries`.
  std::span<const StringEntry> names = {};
};

// The user-interface language: $KX_UI_LANGUAGE, else the language of LC_ALL, LC_MESSAGES or LANG
// ("de_DE.UTF-8" gives "de"); "" when none is set.
std::string ui_language();

class StringTable {
 public:
  constexpr explicit StringTable(std::span<const StringLanguage> languages) : languages_(languages) {}

  // The table of the chosen language (the first one when the module lacks the user's language).
  const StringLanguage* chosen() const;
  std::optional<std::string_view> find(UINT id) const;
  // LoadString: copies at most size - 1 bytes (never splitting a UTF-8 sequence), gives the bytes copied;
  // 0 and an empty buffer when the string is missing.
  int load(UINT id, char* buffer, int size) const;
  std::string text(UINT id) const;  // "" when missing

 private:
  std::span<const StringLanguage> languages_;
};

// A module's texts of one kind (a dialog's or page's controls) in one of its languages.
template <typename Texts>
struct LanguageTexts {
  const char* language;
  const Texts* texts;
};

// The texts of the language `table` chose; the first when that language has none.
template <typename Texts, std::size_t N>
const Texts& chosen_texts(const StringTable& table, const LanguageTexts<Texts> (&all)[N]) {
  const StringLanguage* chosen = table.chosen();
  for (const LanguageTexts<Texts>& t : all)
    if (chosen != nullptr && std::string_view(t.language) == chosen->language) return *t.texts;
  return *all[0].texts;
}

}  // namespace platform::win
