// The save-option page "Komplex" of the AVI plug-in (dialog 192): target drive, data-rate check, data rate
// and tolerance, interleave with audio packing, CD-ROM padding. AdvancedPage holds the page's logic against
// a small interface of its controls and message boxes, so tests drive it with fakes; a toolkit page is a
// thin adapter that forwards its events here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugins/aviplug/avi_options.h"
#include "plugins/vio_contract.h"

namespace aviplug {

constexpr std::uint32_t kAdvancedDialogId = 192;
constexpr std::uint32_t kAdvancedHelpContext = 1;
enum AdvancedControl : int {
  kIdTargetDriveLabel = 1003,
  kIdTargetDrive = 1004,
  kIdCheckDataRate = 1005,
  kIdDataRateUnit = 1007,
  kIdDataRate = 1008,
  kIdDataRateSpin = 1009,
  kIdInterleave = 1010,
  kIdPackLabel = 1011,
  kIdPackAudio = 1012,
  kIdPackSpin = 1013,
  kIdPackUnit = 1014,
  kIdPadFrame = 1015,
  kIdToleranceLabel = 1016,
  kIdTolerance = 1017,
  kIdToleranceUnit = 1019,
  kIdToleranceSpin = 1020,
};

// Property-sheet notifications a host sends to a page.
using vio::kPsnApply;
using vio::kPsnHelp;
using vio::kPsnKillActive;
using vio::kPsnQueryCancel;
using vio::kPsnReset;
using vio::kPsnSetActive;

class AdvancedPageControls {
 public:
  virtual ~AdvancedPageControls() = default;
  virtual void set_drive_items(const std::vector<std::string>& items) = 0;
  virtual void select_drive(int index) = 0;
  virtual int selected_drive() const = 0;
  virtual void set_checked(int id, bool on) = 0;
  virtual bool checked(int id) const = 0;
  virtual void enable(int id, bool on) = 0;
  // The text of an edit; set_number shows a value there.
  virtual std::string text(int id) const = 0;
  virtual void set_number(int id, int value) = 0;
  // A refused value: the message box (string id with its two numbers, module 17104 and the place) and the
  // focus back into the edit.
  virtual void refuse(unsigned message, int low, int high, int id, int place) = 0;
};

class AdvancedPage {
 public:
  AdvancedPage(vio::KvSaveInfo* job, AdvancedPageControls& controls);
  void init();
  void on_drive_selected();
  void on_check_clicked();
  void on_interleave_clicked();
  void on_pad_clicked();
  // A property-sheet notification; gives what the page answers (1: the page stays).
  std::int32_t notify(std::int32_t code);

 private:
  bool check_and_read(KvSaveOptions& o);
  void follow_switches();
  vio::KvSaveInfo* job_;
  AdvancedPageControls& c_;
};

// The undo copy of the option block that kvGetExtraSavePSPG keeps for the pages.
KvSaveOptions& page_undo_copy();
// PSN_RESET and PSN_QUERYCANCEL: the kept copy back into the option block, its format blocks kept.
void restore_undo_copy(KvSaveOptions& block);

// What both option pages do with help, reset, cancel, kill-active and apply. Reset and cancel put the undo
// copy back; kill-active and apply read the page into the option block through `take` (false: the page
// stays, answer 1), and apply writes the block to the host's settings. `after` is true when the page's own
// follow-up is due (help asked to close first); false for help and for codes the page answers itself.
struct SavePageNotice {
  bool after = false;
  std::int32_t answer = 0;
};
SavePageNotice answer_save_page_notice(vio::KvSaveInfo& job, std::int32_t code, std::uint32_t help_context,
                                       const std::function<bool(KvSaveOptions&)>& take);

// The whole number an edit holds, or false (blanks around it are allowed).
bool parse_number(const std::string& text, int& value);

}  // namespace aviplug
