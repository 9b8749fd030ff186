/*
 * Runs the save-option dialog behind an interface of controls, so the same logic serves real
 * widgets and fakes. init fills the controls and then opens the event handlers, which keep slider,
 * edit field and stored quality in step while the user works. end collects the final values on OK
 * and closes help that the dialog had opened. The change handlers do nothing until init has
 * finished.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win/k32comm/win_help.h"
#include "platform/win/module_services.h"
#include "plugins/jpegfio/jpeg_dialogs.h"
#include "plugins/jpegfio/jpegfio_strings.h"

namespace jpegfio {
namespace {

// Reads blanks, one optional sign and digits, and ignores what follows: "7x" gives 7. Text without
// a leading number gives 0.
int leading_integer(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Stopping here also prevents overflow: v is at most 1000000 before a step and so at most
    // 10000009 after it, which fits an int.
    if (v > 1000000) break;  // far beyond the range; clamped below anyway
  }
  return static_cast<int>(negative ? -v : v);
}

// The help file is named without a folder, so the working directory is switched to the plug-in's
// own for the call. That directory belongs to the whole process, hence the switch back right
// afterwards.
class PluginHelp final : public HelpService {
 public:
  void help(HWND window, const std::string& file, std::uint32_t command, std::uint32_t data) override {
    std::error_code ec;
    auto previous = std::filesystem::current_path(ec);
    bool switched = false;
    if (!ec) {
      // If the switch fails, help is still requested from the present folder, and nothing is
      // restored later.
      std::filesystem::current_path(platform::win::module_directory(KX_THIS_MODULE), ec);
      switched = !ec;
    }
    WinHelpA(window, file.c_str(), command, data);
    if (switched) std::filesystem::current_path(previous, ec);
  }
};

}  // namespace

HelpService& plugin_help() {
  static PluginHelp help;
  return help;
}

void SaveOptionDialog::init() {
  controls_.centre_on_parent();
  controls_.set_slider(0, 100, 10, settings_.quality);
  controls_.set_spin(0, 100, settings_.quality);
  controls_.set_edit_text(std::to_string(settings_.quality));
  controls_.set_progressive(settings_.progressive != 0);
  help_open_ = false;
  // Set last, because filling the edit field can raise a change event, which would otherwise run
  // on_edit_changed on a half-filled dialog.
  ready_ = true;
}

void SaveOptionDialog::on_slider_moved() {
  if (!ready_) return;
  settings_.quality = controls_.slider_position();
  controls_.set_edit_text(std::to_string(settings_.quality));
}

void SaveOptionDialog::on_edit_changed() {
  if (!ready_) return;
  int q = leading_integer(controls_.edit_text());
  // Only an out-of-range number is written back: "150" becomes "100", while "7x" or an empty field
  // stays as typed so that the user can go on editing. Should the write raise another change
  // event, the nested call finds a value in range and does not write again.
  if (q > 100 || q < 0) {
    q = q > 100 ? 100 : 0;
    settings_.quality = q;
    controls_.set_edit_text(std::to_string(q));
  }
  settings_.quality = q;
  controls_.set_slider_position(q);
  controls_.set_spin(0, 100, q);
}

void SaveOptionDialog::on_help() {
  help_.help(controls_.window(), text(kIdsHelpFile), HELP_CONTEXT, kSaveHelpContext);
  help_open_ = true;
}

// The handlers change settings_ while the dialog is open, so after a result of 0 the caller must
// not take the settings over.
int SaveOptionDialog::end(bool ok) {
  if (ok) {
    settings_.progressive = controls_.progressive() ? 1 : 0;
    // The slider counts, not the edit text; on_edit_changed has already moved it to the typed
    // value.
    settings_.quality = controls_.slider_position();
  }
  if (help_open_) {
    help_.help(controls_.window(), text(kIdsHelpFile), HELP_QUIT, 0);
    help_open_ = false;
  }
  return ok ? 1 : 0;
}

}  // namespace jpegfio
