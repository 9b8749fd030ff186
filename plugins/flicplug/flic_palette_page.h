// The save-option page "Palette" of the FLIC plug-in (dialog 193): the use-common-palette switch, the
// palette choice and the button that loads a palette file. PalettePage holds the page's logic against two
// small interfaces (its controls; PAL and help), so tests drive it with fakes; the wx page is a thin adapter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/bitmap_info.h"
#include "platform/win/win_window.h"
#include "plugins/flicplug/flic_save_options.h"
#include "plugins/vio_contract.h"

namespace flicplug {

constexpr std::uint32_t kPaletteDialogId = 193;
constexpr int kIdUseCommonPalette = 1016;
constexpr int kIdPaletteChoice = 1017;
constexpr int kIdLoadPalette = 1018;
constexpr std::uint32_t kPaletteHelpContext = 8;
// Dialog texts of page 193.

// Property-sheet notifications a host sends to a page.
using vio::kPsnApply;
using vio::kPsnHelp;
using vio::kPsnKillActive;
using vio::kPsnQueryCancel;
using vio::kPsnReset;

class PalettePageControls {
 public:
  virtual ~PalettePageControls() = default;
  virtual void centre_on_parent() = 0;
  virtual void set_choices(const std::vector<std::string>& items) = 0;
  virtual void add_choice(const std::string& item) = 0;
  virtual void remove_choice(int index) = 0;
  virtual int choice_count() const = 0;
  virtual void select_choice(int index) = 0;
  virtual int selected_choice() const = 0;
  virtual void set_checked(bool on) = 0;
  virtual bool checked() const = 0;
  // The combo box and the load button together.
  virtual void enable_palette_controls(bool on) = 0;
  virtual HWND window() const = 0;
};

class PalettePageServices {
 public:
  virtual ~PalettePageServices() = default;
  virtual LONG get_pal(BITMAPINFO* out, const char* file) = 0;
  virtual LONG load_palette(HWND owner, BITMAPINFO* out, char* path) = 0;
  virtual void help(HWND window, const std::string& file, UINT command, DWORD data) = 0;
};

// PAL's entry points and the help window, as the plug-in uses them.
PalettePageServices& default_page_services();

class PalettePage {
 public:
  PalettePage(vio::KvSaveInfo* job, PalettePageControls& controls, PalettePageServices& services);

  void init();
  void on_use_common_clicked();
  void on_load_clicked();
  // A property-sheet notification; gives what the page answers (0: go on).
  std::int32_t notify(std::int32_t code);

 private:
  void read_controls(FlcSaveOptions& block);

  vio::KvSaveInfo* job_;
  PalettePageControls& controls_;
  PalettePageServices& services_;
};

// Handle (kind Other) of the function a host calls to create the page: vio::KvPageFactory; 0 in builds
// without a toolkit.
vio::Handle32 palette_page_proc_handle();
// Handle (kind Other) of the page's notification function: vio::KvPageNotifyProc; 0 without a toolkit.
vio::Handle32 palette_page_notify_handle();

}  // namespace flicplug
