// viohost's property sheet of a plug-in's save-option pages: the pages a format announces, asked from the
// plug-in with kvGetExtraSavePSPG, and the notifications a property sheet sends them. Leaving a page asks it
// to check itself (PSN_KILLACTIVE; a page that refuses stays); OK checks the page shown and applies every
// page (PSN_APPLY; one that refuses is shown); Cancel asks the page shown (PSN_QUERYCANCEL) and resets every
// page (PSN_RESET). SaveSheet is that logic against a small view; the toolkit's sheet is an adapter.
//   auto records = save_pages(plugin, format, job, second_set);
//   bool accepted = false;
//   if (!run_save_sheet(job, records, {"viohost - out.avi", help}, accepted, error)) ...  // the modal dialog
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/viohost/vio_plugin.h"
#include "plugins/vio_contract.h"

namespace viohost {

// The page records of a format's first page set (pages 0, 1, ...) or second (100, 101, ...), asked in order
// before any page is made (the plug-in keeps its undo copy of the options then). A record that names no
// dialog, and a page the plug-in answers 0 for (it has nothing to show for this job), are left out.
std::vector<vio::KvPropSheetPage> save_pages(const VioPlugin& plugin, int format, vio::KvSaveInfo& job,
                                             bool second_set);

class SaveSheetView {
 public:
  virtual ~SaveSheetView() = default;
  virtual void show_page(int index) = 0;
};

class SaveSheet {
 public:
  // `notify` and `pages` are parallel: each page's notification function and its window.
  SaveSheet(SaveSheetView& view, std::vector<vio::KvPageNotifyProc> notify, std::vector<void*> pages);

  // The page shown first (PSN_SETACTIVE).
  void start();
  // The user picked page `to`: false when the page shown refuses to be left (it stays shown).
  bool change_page(int to);
  // OK: false when a page refused (it is shown, the sheet stays open).
  bool ok();
  // Cancel or the window's close box: false when the page shown keeps the sheet open.
  bool cancel();
  void help();
  int current() const { return current_; }

 private:
  std::int32_t send(int page, std::int32_t code) const;
  void show(int page);

  SaveSheetView& view_;
  std::vector<vio::KvPageNotifyProc> notify_;
  std::vector<void*> pages_;
  int current_ = 0;
};

// The sheet as a modal dialog of the toolkit over the pages of `records`, titled `title`; `accepted` when the
// user pressed OK and every page took its values. Its Help button asks the page shown for its help, and is
// offered while `help_file` (the video framework's help beside the plug-in) shows something. False with
// `error` when no window can be shown.
struct SheetWindow {
  std::string title;
  std::string help_file;
};
bool run_save_sheet(vio::KvSaveInfo& job, const std::vector<vio::KvPropSheetPage>& records, const SheetWindow& window,
                    bool& accepted, std::string& error);
// The video framework's help file beside a plug-in, as its pages ask for it.
std::string framework_help_file(const std::string& plugin_path);

}  // namespace viohost
