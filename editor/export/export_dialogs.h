// The save dialogs the export commands run: a file name plus the format's option panel. The wx adapter
// (wx/save_dialogs_wx.h) shows them; tests answer with a fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/export/save_dialog_values.h"

namespace editor::exporting {

// What one save dialog is told by its command.
struct SaveDialogSetup {
  int templateId = 0;
  std::uint32_t titleId = 0;
  std::string title;
  std::uint32_t filterId = 0;
  std::string filter;  // "Windows Bitmap (*.bmp)|*.bmp||"
  std::string defaultExtension;
};

// The setups of the commands' dialogs.
SaveDialogSetup BmpSaveSetup();
SaveDialogSetup GifSaveSetup();
SaveDialogSetup GifAnimationSaveSetup();
SaveDialogSetup JpegSaveSetup();
SaveDialogSetup TgaSaveSetup();
SaveDialogSetup AviSaveSetup();

class ExportDialogs {
 public:
  virtual ~ExportDialogs() = default;
  // Each runs the dialog modally starting from `values`; true on OK with `path` and `values` set. The
  // values handed back have passed Validate().
  virtual bool SaveGif(const SaveDialogSetup& setup, GifDialogValues& values, std::string& path) = 0;
  virtual bool SaveJpeg(const SaveDialogSetup& setup, JpegDialogValues& values, std::string& path) = 0;
  virtual bool SaveTga(const SaveDialogSetup& setup, TgaDialogValues& values, std::string& path) = 0;
  virtual bool SaveBmp(const SaveDialogSetup& setup, BmpDialogValues& values, std::string& path) = 0;
};

// Splits a filter string "Text (*.x)|*.x||" into its description and pattern pairs.
struct FilterEntry {
  std::string description, pattern;
};
std::vector<FilterEntry> ParseFilter(const std::string& filter);
// The chosen name with the default extension added when it has none.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace editor::exporting
