/*
 * Refuses text the gallery cannot store, with a box naming the character that unstorable_character
 * returned; an empty return means the text passes.
 */
#include "gallery/treasure/stored_text.h"

#include "gallery/store/ansi_codepage.h"
#include "gallery/store/ck_folder.h"
#include "gallery/treasure/treasure_strings.h"

namespace treasure {

std::string UnstorableCharacterMessage(const std::string& character) {
  return format_message(text::kCharacterNotStored, character);
}

bool AcceptStoredText(UiServices& ui, std::string_view text) {
  const std::string refused = gallery::unstorable_character(text);
  if (refused.empty()) return true;
  BracketedBox(ui, UnstorableCharacterMessage(refused), BoxKind::Ok);
  return false;
}

bool AcceptFolderName(UiServices& ui, CKFolder& folder, const std::string& name) {
  // An invalid name is refused here without the character box; the second test runs only on valid
  // names.
  return folder.IsFolderNameValid(name) && AcceptStoredText(ui, name);
}

}  // namespace treasure
