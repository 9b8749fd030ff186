// The wx palette-file dialog: a file control with the palette filters, "&Blättern..." and "&Hilfe" beside
// OK and Cancel. Its events go to PaletteDialogLogic; OK closes it only when the logic accepts the file.
#pragma once

#include <wx/dialog.h>
#include <wx/generic/filectrlg.h>

#include "palette/palette_dialog_logic.h"

namespace pal {

constexpr int kIdHelpButton = 1000;
constexpr int kIdBrowseButton = 1001;

// The browser behind the browse button: a standard open-file dialog with the pattern as its filter.
class WxPaletteBrowser : public PaletteBrowser {
 public:
  int browse(HWND dialog, std::string& buffer) override;
};

class PaletteFileDialog : public wxDialog, public PaletteDialogView {
 public:
  PaletteFileDialog(wxWindow* owner, PaletteBrowser& browser, LOGPALETTE& work);
  ~PaletteFileDialog() override;

  PaletteDialogLogic& logic() { return logic_; }
  wxGenericFileCtrl* file_control() { return files_; }
  // The OK button's action: closes with wxID_OK when the logic accepts the file.
  void press_ok();

  HWND window() override { return static_cast<wxWindow*>(this); }
  HWND owner() override { return GetParent(); }
  std::string title() override { return GetTitle().utf8_string(); }
  std::string directory() override;
  std::string file_name() override;
  void set_file_name(const std::string& name) override;

 private:
  void finish(int code);

  PaletteDialogLogic logic_;
  wxGenericFileCtrl* files_ = nullptr;
};

}  // namespace pal
