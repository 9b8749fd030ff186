/*
 * Decides what the palette dialog does with its events. A typed name or a browsed path becomes one
 * full path, which on_ok() reads into the caller's work palette; success stores the path in
 * chosen_ and lets the dialog close, failure shows a message and leaves it open. on_init() clears
 * the browse flag at the start, and on_destroy() closes the help at the end.
 */
#include "palette/palette_dialog_logic.h"

#include <filesystem>
#include <system_error>

#include "palette/pal_api.h"
#include "palette/pal_library.h"
#include "palette/pal_strings.h"
#include "palette/palette_file.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/win_help.h"
#include "platform/win/settings_root.h"

namespace pal {

// Positions matter: type_index_ selects from this list and the dialog builds its wildcard string
// in the same order, so index 1 is *.pal in both.
const PaletteFilter kPaletteFilters[4] = {
    {kStrFilterAll, kStrPatternAll},
    {kStrFilterPal, kStrPatternPal},
    {kStrFilterBmp, kStrPatternBmp},
    {kStrFilterAny, kStrPatternAny},
};

void PaletteDialogLogic::on_init() {
  browse_flag_ = false;
  k32MoveWindow(view_.window(), view_.owner(), 1);
}

void PaletteDialogLogic::on_type_changed(int index) {
  if (index >= 0 && index < 4) type_index_ = index;
}

void PaletteDialogLogic::on_folder_changed() { view_.set_file_name(""); }

// A successful browse takes precedence over the name field until on_init() clears the flag.
// Otherwise a relative name is joined to the shown folder and normalised: ../c.pal in /a/b gives
// /a/c.pal.
std::string PaletteDialogLogic::path_for_ok() const {
  if (browse_flag_) return browse_buffer_;
  std::string name = view_.file_name();
  std::filesystem::path typed(name);
  std::filesystem::path full = typed.is_absolute() ? typed : std::filesystem::path(view_.directory()) / typed;
  return full.lexically_normal().string();
}

bool PaletteDialogLogic::on_ok() {
  std::string path = path_for_ok();
  LONG code = 1;
  // The caller's buffer holds 260 characters with the terminator: a longer path is refused, not cut.
  if (path.empty() || path.size() >= static_cast<std::size_t>(kPalPathChars)) {
    code = kErrNotFound;
  } else {
    work_.palVersion = 0x300;
    work_.palNumEntries = 256;
    code = read_palette_file(path, work_);
    std::error_code ec;
    // read_palette_file gives -993 for a file it cannot open; a missing one becomes -998 here, so
    // the message says that it was not found.
    if (code != 1 && !std::filesystem::exists(platform::win::resolve_path_nocase(path), ec)) code = kErrNotFound;
  }
  if (code == 1) {
    chosen_ = path;
    return true;
  }
  // Maps -999 to text 7000 and -991 to text 7008; other codes get text 10.
  UINT id = (code >= -999 && code <= -991) ? static_cast<UINT>(7999 + code) : kStrNoText;
  platform::win::window_system().message_box(view_.window(), kStrings.text(id), view_.title(), MB_OK | MB_ICONWARNING);
  return false;
}

void PaletteDialogLogic::on_help() { WinHelpA(view_.window(), help_path().c_str(), HELP_CONTEXT, 15); }

void PaletteDialogLogic::on_browse() {
  // Each filter browses with its own pattern; a cancelled browse keeps an earlier choice.
  std::string buffer = kStrings.text(kPaletteFilters[type_index_].pattern);
  if (browser_.browse(view_.window(), buffer) >= 0) {
    browse_buffer_ = buffer;
    view_.set_file_name(browse_buffer_);
    browse_flag_ = true;
  }
}

void PaletteDialogLogic::on_destroy() { WinHelpA(view_.window(), help_path().c_str(), HELP_QUIT, 0); }

}  // namespace pal
