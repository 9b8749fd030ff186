/*
 * Holds the decisions of a gallery open or save dialog apart from its window, plus two helpers
 * that take apart filter strings of name and pattern pairs separated by bars. Confirm has the last
 * word on a path: opening needs a readable header, saving needs acceptable texts and consent to
 * overwrite.
 */
#include "gallery/treasure/gallery_file_dialog.h"

#include <filesystem>

#include "gallery/store/gallery_locks.h"
#include "gallery/treasure/folder_tree.h"
#include "gallery/treasure/stored_text.h"
#include "gallery/treasure/treasure_strings.h"

namespace treasure {

bool GalleryFileDialogModel::ReadHeaderAndShow(const std::string& path) {
  const bool ok = ReadGalleryHeader(path, fit_, subject, description);
  fields_enabled = ok || !open_;
  return ok;
}

void GalleryFileDialogModel::Clear() {
  subject.clear();
  description.clear();
  fields_enabled = !open_;
}

bool GalleryFileDialogModel::Confirm(std::string& path, const std::string& pattern) {
  path = AppendFilterExtension(path, pattern);
  if (open_) {
    // The header goes into throwaway strings, so confirming leaves the shown subject and
    // description alone.
    std::string s, d;
    if (!ReadGalleryHeader(path, fit_, s, d)) {
      BracketedBox(ui_, format_message(text::kCannotOpen, path), BoxKind::Ok);
      return false;
    }
    return true;
  }
  if (!AcceptStoredText(ui_, subject) || !AcceptStoredText(ui_, description)) return false;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    if (BracketedBox(ui_, text::kOverwrite, BoxKind::YesNo) != BoxAnswer::Yes) return false;
    if (gallery::file_is_read_only_or_missing(path)) {
      BracketedBox(ui_, text::kCannotSave, BoxKind::Ok);
      return false;
    }
  }
  return true;
}

// Walks the pairs from the left: in "A|*.a|B|*.b||" index 1 gives "*.b". An index past the last
// pair gives an empty string.
std::string FilterPattern(const std::string& filter, int index) {
  std::size_t at = 0;
  for (int pair = 0; at < filter.size(); ++pair) {
    const std::size_t name_end = filter.find('|', at);
    if (name_end == std::string::npos) return {};
    const std::size_t pattern_end = filter.find('|', name_end + 1);
    const std::string pattern =
        filter.substr(name_end + 1, pattern_end == std::string::npos ? std::string::npos : pattern_end - name_end - 1);
    if (pair == index) return pattern;
    if (pattern_end == std::string::npos) return {};
    at = pattern_end + 1;
  }
  return {};
}

// The closing bars are cut because wxWidgets filters end with the last pattern.
std::string ToolkitFilter(const std::string& filter) {
  std::string out = filter;
  while (!out.empty() && out.back() == '|') out.pop_back();
  return out.empty() ? "*" : out;
}

}  // namespace treasure
