// Texts typed in the Treasure window that the gallery stores (names, annotations, folder names, a file's
// subject and description): the gallery keeps them in its code page, so a text with a character the code
// page cannot hold is refused where it is typed, with a box that names the character, and never stored
// changed. The limits count characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "gallery/treasure/ui_services.h"

class CKFolder;

namespace treasure {

constexpr std::size_t kItemNameCharacters = 255;  // what a name edit's commit keeps
constexpr std::size_t kEditCharacters = 259;      // what a text edit of the window or its dialogs holds

// True when the gallery can store the text; otherwise the user is told (a bracketed box) and false.
bool AcceptStoredText(UiServices& ui, std::string_view text);
// A folder's new name: one that IsFolderNameValid accepts and the gallery can store (else the box above).
bool AcceptFolderName(UiServices& ui, CKFolder& folder, const std::string& name);
// The box's text for a character refused.
std::string UnstorableCharacterMessage(const std::string& character);

}  // namespace treasure
