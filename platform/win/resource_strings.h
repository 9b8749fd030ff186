// String tables compiled into the module that owns them, one per language the module has; the language is
// chosen at run time (ui_language()), falling back to the module's first language. Each module writes
//   constexpr platform::win::StringEntry kGerman[] = {{7000, "..."}, ...};
//   constexpr platform::win::StringLanguage kLanguages[] = {{"de", kGerman}};
//   const platform::win::StringTable kStrings{kLanguages};
// and loads with kStrings.load(id, buffer, size) (the platform's LoadString) or kStrings.find(id).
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

}  // namespace platform::win
