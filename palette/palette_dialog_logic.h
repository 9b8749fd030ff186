// What the palette-file dialog of pal_LoadPalette does, apart from the toolkit: it accepts a file only when
// a palette can be read from it, and otherwise shows why and stays open. The wx dialog forwards its events
// here; tests drive it with fakes of the view and the browser.
#pragma once

#include <string>

#include "platform/win/bitmap_info.h"
#include "platform/win/win_window.h"

namespace pal {

class PaletteDialogView {
 public:
  virtual ~PaletteDialogView() = default;
  virtual HWND window() = 0;
  virtual HWND owner() = 0;
  virtual std::string title() = 0;
  virtual std::string directory() = 0;  // the folder the dialog shows
  virtual std::string file_name() = 0;  // the file name field as typed
  virtual void set_file_name(const std::string& name) = 0;
};

// The file browser behind the browse button: fills the buffer (holding a pattern) with a chosen path and
// gives 0 or more, or gives a negative value when nothing was chosen.
class PaletteBrowser {
 public:
  virtual ~PaletteBrowser() = default;
  virtual int browse(HWND dialog, std::string& buffer) = 0;
};

// The filter list of the dialog in order: string ids of the name and the pattern.
struct PaletteFilter {
  UINT name;
  UINT pattern;
};
extern const PaletteFilter kPaletteFilters[4];

class PaletteDialogLogic {
 public:
  PaletteDialogLogic(PaletteDialogView& view, PaletteBrowser& browser, LOGPALETTE& work)
      : view_(view), browser_(browser), work_(work) {}

  void on_init();
  void on_type_changed(int index);
  void on_folder_changed();
  // True when the file was read into the work palette and the dialog may close.
  bool on_ok();
  void on_help();
  void on_browse();
  void on_destroy();

  const std::string& chosen_path() const { return chosen_; }
  bool browsed() const { return browse_flag_; }

 private:
  std::string path_for_ok() const;

  PaletteDialogView& view_;
  PaletteBrowser& browser_;
  LOGPALETTE& work_;
  bool browse_flag_ = false;
  std::string browse_buffer_;
  int type_index_ = 0;
  std::string chosen_;
};

}  // namespace pal
