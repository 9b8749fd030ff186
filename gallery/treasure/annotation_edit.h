// What an annotation edit of the editor view does with its item: load the text, and write a changed text
// back (marking the item modified and telling the host when its folder asks for that).
#pragma once

#include <string>

class CKItem;

namespace treasure {

std::string LoadAnnotation(CKItem& item);
// False when the text equals the item's annotation; otherwise the annotation becomes the text.
bool CommitAnnotation(CKItem& item, const std::string& text);

}  // namespace treasure
