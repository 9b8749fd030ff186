/*
 * Carries the common-palette choice between the page's controls and the save-option block on the
 * job, and from there into the settings file. init shows the block's values, the click handlers
 * keep the controls and a loaded palette file in step, and notify copies the controls back when
 * the page is left or applied, or restores the block from page_undo_copy on reset or cancel.
 * get_extra_save_page has to fill that copy beforehand. The block is locked anew in each call that
 * uses it; without one the page shows its list but stores nothing.
 */
#include "plugins/flicplug/flic_palette_page.h"

#include <cstring>

#include "palette/pal_api.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/win_help.h"
#include "plugins/flicplug/flicplug_state.h"
#include "plugins/flicplug/flicplug_strings.h"

namespace flicplug {
namespace {

class PalAndHelp final : public PalettePageServices {
 public:
  LONG get_pal(BITMAPINFO* out, const char* file) override { return pal_GetPal(out, file); }
  LONG load_palette(HWND owner, BITMAPINFO* out, char* path) override { return pal_LoadPalette(owner, out, path); }
  void help(HWND window, const std::string& file, UINT command, DWORD data) override {
    WinHelpA(window, file.c_str(), command, data);
  }
};

std::string file_part(const std::string& path) {
  std::string name;
  kfdSplitPathname(path, &name, nullptr);
  return name;
}

}  // namespace

PalettePageServices& default_page_services() {
  static PalAndHelp services;
  return services;
}

PalettePage::PalettePage(vio::KvSaveInfo* job, PalettePageControls& controls, PalettePageServices& services)
    : job_(job), controls_(controls), services_(services) {}

void PalettePage::init() {
  controls_.centre_on_parent();
  std::vector<std::string> items;
  for (unsigned id = kStrPalette332; id <= kStrPaletteOptimized; ++id) items.push_back(kStrings.text(id));
  controls_.set_choices(items);
  Locked<FlcSaveOptions> opts(job_ ? job_->options : 0);
  if (!opts) return;
  int choice = opts->palette_choice;
  if (choice == kChoiceFile) {
    // get_pal does more than test the file: it writes to the pair's output, the same place
    // on_load_clicked has a palette loaded into.
    Locked<FlcFormatPair> pair(opts->format_pair);
    std::string file(opts->custom_palette_file, strnlen(opts->custom_palette_file, sizeof opts->custom_palette_file));
    // A file that cannot be read any more is dropped from the list; its path stays in the options.
    if (pair && services_.get_pal(&pair->output, file.c_str()) > 0) controls_.add_choice(file_part(file));
    else choice = 0;
  }
  controls_.select_choice(choice);
  controls_.set_checked(opts->use_common_palette != 0);
  controls_.enable_palette_controls(opts->use_common_palette != 0);
}

void PalettePage::on_use_common_clicked() { controls_.enable_palette_controls(controls_.checked()); }

void PalettePage::on_load_clicked() {
  Locked<FlcSaveOptions> opts(job_ ? job_->options : 0);
  if (!opts) return;
  Locked<FlcFormatPair> pair(opts->format_pair);
  if (!pair) return;
  // The extra char keeps room for a terminator behind a path of kPalPathChars characters.
  char path[kPalPathChars + 1] = {};
  if (services_.load_palette(controls_.window(), &pair->output, path) == 0) return;
  path[kPalPathChars] = '\0';
  // The list has one slot for a file, at index kChoiceFile. The old entry goes first, so that the
  // new one is appended at that same index.
  if (controls_.choice_count() > kChoiceFile) controls_.remove_choice(kChoiceFile);
  copy_text(opts->custom_palette_file, sizeof opts->custom_palette_file, path);
  controls_.add_choice(file_part(path));
  controls_.select_choice(kChoiceFile);
}

void PalettePage::read_controls(FlcSaveOptions& block) {
  block.use_common_palette = controls_.checked() ? 1 : 0;
  int sel = controls_.selected_choice();
  // With nothing selected the index is negative, and the block keeps its earlier choice.
  if (sel >= 0 && sel <= kChoiceFile) block.palette_choice = static_cast<std::int16_t>(sel);
}

std::int32_t PalettePage::notify(std::int32_t code) {
  Locked<FlcSaveOptions> opts(job_ ? job_->options : 0);
  switch (code) {
    case kPsnHelp: services_.help(controls_.window(), help_path(), HELP_CONTEXT, kPaletteHelpContext); return 0;
    case kPsnReset:
    case kPsnQueryCancel:
      if (opts) {
        HGLOBAL pair = opts->format_pair;  // the pair is the job's own block, not part of the undo copy
        *opts.get() = page_undo_copy();
        opts->format_pair = pair;
      }
      break;
    case kPsnKillActive:
      if (opts) read_controls(*opts.get());
      break;
    case kPsnApply:
      if (opts) {
        // The controls are read again here, so applying does not depend on an earlier kill-active.
        read_controls(*opts.get());
        HostSettings hs = host_settings_of(*job_);
        set_settings_file(hs.settings_path.c_str());
        write_options(active_section(hs.program), options_of_block(*opts.get()));
      }
      break;
    default: return 0;
  }
  // Reset, cancel, leaving and applying all end here and close the help window; a help request and
  // unknown codes have returned before.
  services_.help(controls_.window(), help_path(), HELP_QUIT, 0);
  return 0;
}

}  // namespace flicplug
