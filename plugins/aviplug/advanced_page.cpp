/*
 * Runs the logic of a save-option page between its controls and the job's option block. init()
 * copies the block into the controls, the click and selection handlers keep the controls
 * consistent with each other, and notify() passes host codes to answer_save_page_notice(), which
 * restores the undo copy or reads the page back through check_and_read(). The undo copy is one
 * object shared by the process and has to be filled before a reset or cancel can restore anything
 * useful.
 */
#include "plugins/aviplug/advanced_page.h"

#include <cstdlib>
#include <cstring>

#include "platform/win/k32comm/win_help.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"

namespace aviplug {

namespace {

constexpr int kDataRateControls[] = {kIdDataRateUnit, kIdDataRate,      kIdDataRateSpin, kIdToleranceLabel,
                                     kIdTolerance,    kIdToleranceUnit, kIdToleranceSpin};
constexpr int kPackControls[] = {kIdPackLabel, kIdPackAudio, kIdPackSpin, kIdPackUnit};

// Index 0, the custom drive, is neither a hard disk nor a CD-ROM.
bool hard_disk(int drive) { return drive >= 1 && drive <= 7; }
bool cd_rom(int drive) { return drive >= 8 && drive <= 11; }

// The first preset of the drive kind with this rate, or 0.
int preset_of_rate(int rate, bool cd) {
  for (int d = cd ? 8 : 1; d <= (cd ? 11 : 7); ++d)
    if (kDrivePresetRates[d] == rate) return d;
  return 0;
}

}  // namespace

KvSaveOptions& page_undo_copy() {
  static KvSaveOptions copy{};
  return copy;
}

void restore_undo_copy(KvSaveOptions& block) {
  // The blocks hung on the option block stay its own: a copy taken of another job (or none) must not
  // replace them, or they would be lost.
  HGLOBAL pair = block.format_pair, audio = block.audio_format;
  // The assignment overwrites the whole block, handles included, which is why both are saved
  // before it and put back after.
  block = page_undo_copy();
  block.format_pair = pair;
  block.audio_format = audio;
}

bool parse_number(const std::string& text, int& value) {
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  // Without this test a blank edit would pass as 0, since strtol reads nothing and stops at the
  // end of the text.
  if (*p == '\0') return false;
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  while (*end == ' ') ++end;
  // "12 " gives 12 and "12a" is refused. The range also rejects the extreme values strtol returns
  // on overflow and keeps the cast to int exact. On failure the caller's value is unchanged.
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  value = int(v);
  return true;
}

AdvancedPage::AdvancedPage(vio::KvSaveInfo* job, AdvancedPageControls& controls) : job_(job), c_(controls) {}

void AdvancedPage::init() {
  Locked<KvSaveOptions> o(job_ ? job_->options : 0);
  if (!o) return;
  std::vector<std::string> drives;
  // The list position is the value stored in target_drive, so the twelve string ids must stay
  // consecutive and in preset order.
  for (unsigned id = kStrCustomDrive; id <= kStrCustomDrive + 11; ++id) drives.push_back(string_text(id));
  c_.set_drive_items(drives);
  c_.select_drive(o->target_drive);
  c_.set_checked(kIdCheckDataRate, o->check_data_rate != 0);
  c_.set_number(kIdDataRate, o->data_rate);
  c_.set_number(kIdTolerance, o->tolerance);
  c_.set_checked(kIdInterleave, o->interleave != 0);
  c_.set_number(kIdPackAudio, o->pack_audio);
  c_.set_checked(kIdPadFrame, o->pad_frame != 0);
  c_.enable(kIdPadFrame, !hard_disk(o->target_drive));
  // Comes last because it reads the check boxes set above.
  follow_switches();
}

void AdvancedPage::follow_switches() {
  bool check = c_.checked(kIdCheckDataRate);
  for (int id : kDataRateControls) c_.enable(id, check);
  // Interleaving needs exactly a video and an audio stream; without a job it is off as well. The
  // box may stay checked while disabled, so the pack controls test both conditions.
  bool both = job_ && job_->streams == (vio::kStreamVideo | vio::kStreamAudio);
  c_.enable(kIdInterleave, both);
  bool pack = both && c_.checked(kIdInterleave);
  for (int id : kPackControls) c_.enable(id, pack);
}

void AdvancedPage::on_drive_selected() {
  int d = c_.selected_drive();
  // Custom (0) leaves the rate and its check box as they are and only unlocks padding.
  if (d >= 1 && d <= 11) {
    c_.set_number(kIdDataRate, kDrivePresetRates[d]);
    c_.set_checked(kIdCheckDataRate, true);
  }
  if (cd_rom(d)) c_.set_checked(kIdPadFrame, true);
  if (hard_disk(d)) c_.set_checked(kIdPadFrame, false);
  c_.enable(kIdPadFrame, !hard_disk(d));
  follow_switches();
}

void AdvancedPage::on_check_clicked() { follow_switches(); }
void AdvancedPage::on_interleave_clicked() { follow_switches(); }
// A padding choice made by hand no longer follows a preset, so the drive turns custom; the rate
// stays.
void AdvancedPage::on_pad_clicked() { c_.select_drive(0); }

bool AdvancedPage::check_and_read(KvSaveOptions& o) {
  bool check = c_.checked(kIdCheckDataRate);
  // Starting from the block's values lets a switched-off group keep its old numbers without being
  // validated. The block is written only after all checks pass, so a refusal leaves it untouched.
  int rate = o.data_rate, tolerance = o.tolerance, pack = o.pack_audio;
  if (check) {
    if (!parse_number(c_.text(kIdDataRate), rate) || rate < 50 || rate > 32767) {
      c_.refuse(kStrBadDataRate, 50, 32767, kIdDataRate, 302);
      return false;
    }
    if (!parse_number(c_.text(kIdTolerance), tolerance) || tolerance < 0 || tolerance > 99) {
      c_.refuse(kStrBadTolerance, 0, 99, kIdTolerance, 303);
      return false;
    }
  }
  if (c_.checked(kIdInterleave)) {
    if (!parse_number(c_.text(kIdPackAudio), pack) || pack < 1 || pack > 30) {
      c_.refuse(kStrBadPackAudio, 1, 30, kIdPackAudio, 304);
      return false;
    }
  }
  o.check_data_rate = check ? 1 : 0;
  o.data_rate = std::uint16_t(rate);
  if (check) o.tolerance = std::uint16_t(tolerance);
  o.interleave = c_.checked(kIdInterleave) ? 1 : 0;
  o.pack_audio = std::uint16_t(pack);
  o.pad_frame = c_.checked(kIdPadFrame) ? 1 : 0;
  int selected = c_.selected_drive();
  // A preset is kept only if the final rate and padding still lead to it. With drive 9 selected
  // and the rate then edited to one no CD preset has, preset_of_rate() gives 0 and the drive is
  // stored as custom.
  o.target_drive = std::int16_t(preset_of_rate(rate, o.pad_frame != 0) == selected && selected != 0 ? selected : 0);
  return true;
}

std::int32_t AdvancedPage::notify(std::int32_t code) {
  if (job_ == nullptr || job_->options == 0) return 0;
  const SavePageNotice n = answer_save_page_notice(*job_, code, kAdvancedHelpContext,
                                                   [this](KvSaveOptions& o) { return check_and_read(o); });
  if (!n.after) return 0;
  follow_switches();
  return n.answer;
}

SavePageNotice answer_save_page_notice(vio::KvSaveInfo& job, std::int32_t code, std::uint32_t help_context,
                                       const std::function<bool(KvSaveOptions&)>& take) {
  SavePageNotice n;
  switch (code) {
    // Returns at once, so the HELP_QUIT below does not close the help just opened.
    case kPsnHelp: WinHelpA(nullptr, help_path().c_str(), HELP_CONTEXT, help_context); return n;
    case kPsnReset:
    case kPsnQueryCancel: {
      Locked<KvSaveOptions> o(job.options);
      if (o) restore_undo_copy(*o.get());
      break;
    }
    case kPsnKillActive:
    case kPsnApply: {
      Locked<KvSaveOptions> o(job.options);
      if (!o) break;
      if (!take(*o.get())) {
        n.answer = vio::kPageStays;
        break;
      }
      // Both codes update the block, but only apply also writes it to the host program's settings.
      if (code == kPsnApply)
        write_option_set(active_section(host_settings_of(job).program), options_of_block(*o.get()), true);
      break;
    }
    default: return n;
  }
  WinHelpA(nullptr, help_path().c_str(), HELP_QUIT, 0);
  n.after = true;
  return n;
}

}  // namespace aviplug
