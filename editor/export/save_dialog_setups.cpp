/*
 * Supplies the fixed texts and ids of each save dialog, and two helpers that take a filter string
 * apart and complete a typed file name.
 */
#include <filesystem>

#include "editor/export/export_dialogs.h"

namespace editor::exporting {

SaveDialogSetup BmpSaveSetup() {
  return {166, 9101, "Save As BMP File", 9133, "Windows Bitmap (*.bmp)|*.bmp||", "bmp"};
}
SaveDialogSetup GifSaveSetup() { return {163, 9100, "Save As GIF File", 9132, "GIF File (*.gif)|*.gif||", "gif"}; }
SaveDialogSetup GifAnimationSaveSetup() {
  return {167, 9130, "Save As GIF Animation File", 9135, "GIF Animation File (*.gif)|*.gif||", "gif"};
}
SaveDialogSetup JpegSaveSetup() { return {164, 9102, "Save As JPEG File", 9131, "JPEG File (*.jpg)|*.jpg||", "jpg"}; }
SaveDialogSetup TgaSaveSetup() { return {165, 9103, "Save As TGA File", 9134, "Targa File (*.tga)|*.tga||", "tga"}; }
SaveDialogSetup AviSaveSetup() { return {168, 9140, "Save As Video File", 9139, "Video File (*.avi)|*.avi||", "avi"}; }

// Splits at the bars and pairs the pieces as description and pattern. "GIF File (*.gif)|*.gif||"
// gives four pieces, the last two empty; the empty description ends the list, leaving one entry.
std::vector<FilterEntry> ParseFilter(const std::string& filter) {
  std::vector<FilterEntry> out;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= filter.size()) {
    const std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    out.push_back({parts[i], parts[i + 1]});
  }
  return out;
}

// Looks at the last path component only: "out.v2/frames" with "bmp" becomes "out.v2/frames.bmp",
// while "a.tga" keeps its own extension even in the BMP dialog.
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (path.empty() || extension.empty()) return path;
  if (std::filesystem::path(path).has_extension()) return path;
  return path + "." + extension;
}

}  // namespace editor::exporting
