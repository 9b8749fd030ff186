// The two dialogs of jpegfio: the save options (template 101) and the file information (template 102).
// Their logic lives here against small interfaces (the dialog's controls, the help service, the presenter
// that shows a dialog), so tests drive it with fakes; jpeg_dialogs_wx.cpp holds the thin wx adapters.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win_window.h"
#include "plugins/fio_contract.h"
#include "plugins/jpegfio/jpeg_settings.h"

namespace jpegfio {

constexpr int kSaveDialogId = 101;
constexpr int kInfoDialogId = 102;
constexpr int kIdQualitySlider = 1004;
constexpr int kIdQualityEdit = 1016;
constexpr int kIdQualitySpin = 1017;
constexpr int kIdProgressive = 1000;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdHelp = 103;
constexpr int kIdName = 1006;
constexpr int kIdType = 1015;
constexpr int kIdWidth = 1005;
constexpr int kIdHeight = 1007;
constexpr int kIdResolution = 1008;
constexpr int kIdSize = 1009;
constexpr int kIdColourModel = 1010;
constexpr int kIdJfif = 1012;
constexpr int kIdAdobe = 1013;
constexpr int kIdProgressiveInfo = 1014;
constexpr std::uint32_t kSaveHelpContext = 1203;

class SaveOptionControls {
 public:
  virtual ~SaveOptionControls() = default;
  virtual void centre_on_parent() = 0;
  virtual void set_slider(int low, int high, int tick_every, int position) = 0;
  virtual int slider_position() const = 0;
  virtual void set_slider_position(int position) = 0;
  virtual void set_spin(int low, int high, int position) = 0;
  virtual void set_edit_text(const std::string& text) = 0;
  virtual std::string edit_text() const = 0;
  virtual void set_progressive(bool on) = 0;
  virtual bool progressive() const = 0;
  virtual HWND window() const = 0;
};

// WinHelp on the plug-in's help file, the current folder switched to the plug-in's own for the call.
class HelpService {
 public:
  virtual ~HelpService() = default;
  virtual void help(HWND window, const std::string& file, std::uint32_t command, std::uint32_t data) = 0;
};
HelpService& plugin_help();

class SaveOptionDialog {
 public:
  SaveOptionDialog(JpegSettings settings, SaveOptionControls& controls, HelpService& help)
      : settings_(settings), controls_(controls), help_(help) {}

  void init();
  void on_slider_moved();
  void on_edit_changed();
  void on_help();
  // OK (true) or cancel and closing (false); gives the dialog's result, 1 or 0.
  int end(bool ok);

  const JpegSettings& settings() const { return settings_; }
  bool help_open() const { return help_open_; }

 private:
  JpegSettings settings_;
  SaveOptionControls& controls_;
  HelpService& help_;
  bool ready_ = false;
  bool help_open_ = false;
};

// "sThousand" and "iMeasure" of [intl] in the user's system settings ("win.ini").
struct IntlSettings {
  std::string thousand = ",";
  int measure = 1;  // 0 metric
};
IntlSettings read_intl_settings();

struct FileInfoTexts {
  std::string name, format, type, width, height, resolution, size, colour_model, jfif, adobe, progressive;
};
FileInfoTexts file_info_texts(const fio::FioFileData& data, const IntlSettings& intl);

// Moves a window relative to the reference's rectangle (the screen without one): 1 centred, 2 top-left,
// 3 bottom-left, 4 top-right, 5 bottom-right corners aligned; kept on the screen.
void FioPlaceWindow(HWND window, HWND reference, int placement);

// Shows the dialogs modally. save_options: 1 OK (settings changed), 0 cancel, -1 no dialog could be made;
// file_info: the dialog's result, 0 when it could not be made.
class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  virtual int save_options(HWND parent, JpegSettings& settings) = 0;
  virtual int file_info(HWND owner, const FileInfoTexts& texts) = 0;
};
DialogPresenter& dialog_presenter();
// Tests install a fake; nullptr restores the toolkit's.
void set_dialog_presenter(DialogPresenter* presenter);
// The wx dialogs (jpeg_dialogs_wx.cpp), or a presenter that shows nothing in builds without a toolkit.
DialogPresenter& toolkit_dialog_presenter();

}  // namespace jpegfio
