// wx forms of the export save dialogs: a file name row (typed or browsed with the platform's save dialog)
// above the format's option panel, and the AVI options and compressor dialogs. Thin adapters: the values,
// ranges and checks are save_dialog_values.h's. WxExportDialogs is what the title view hands the commands.
#pragma once

#include <string>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "editor/export/export_dialogs.h"
#include "editor/export/image_loading.h"
#include "editor/writers/avi_writer.h"

namespace editor::exporting {

// The common frame: title, file row, OK and Cancel. Subclasses add their panel in BuildPanel.
class SaveOptionsDialog : public wxDialog {
 public:
  SaveOptionsDialog(wxWindow* parent, const SaveDialogSetup& setup);
  // What OK does: the panel's check, the file name (default extension added) and the overwrite question.
  // False keeps the dialog open.
  bool Accept();
  std::string path() const { return path_; }
  void SetPath(const std::string& path);
  wxTextCtrl* fileEdit() const { return file_; }
  // The sequence check (1137) for a member that is 0/1, disabled for -1.
  void AddSequenceCheck(wxSizer* sizer, std::int32_t member);
  std::int32_t SequenceValue(std::int32_t member) const;

 protected:
  void Finish(wxSizer* panel);
  virtual bool ValidatePanel() = 0;
  virtual void StorePanel() = 0;
  // Asks before a typed name replaces a file; the browse dialog asks on its own.
  virtual bool ConfirmReplace(const std::string& path);
  void ShowRangeError(const RangeError& e);

 private:
  void OnBrowse(wxCommandEvent&);
  void OnOk(wxCommandEvent&);
  SaveDialogSetup setup_;
  wxTextCtrl* file_ = nullptr;
  wxCheckBox* sequence_ = nullptr;
  std::string path_;
  wxString browsed_;  // the name the browse dialog confirmed (it asked about replacing)
};

class GifSaveDialog : public SaveOptionsDialog {
 public:
  GifSaveDialog(wxWindow* parent, const SaveDialogSetup& setup, const GifDialogValues& values);
  const GifDialogValues& values() const { return values_; }
  void PressDefault();

 private:
  bool ValidatePanel() override;
  void StorePanel() override;
  GifDialogValues read() const;
  void show(const GifDialogValues& v);
  GifDialogValues values_;
  wxCheckBox *transparent_, *interlace_, *dither_;
  wxSpinCtrl* colours_;
  wxSpinCtrl* delay_ = nullptr;
};

class JpegSaveDialog : public SaveOptionsDialog {
 public:
  JpegSaveDialog(wxWindow* parent, const SaveDialogSetup& setup, const JpegDialogValues& values);
  const JpegDialogValues& values() const { return values_; }
  void PressDefault();

 private:
  bool ValidatePanel() override;
  void StorePanel() override;
  JpegDialogValues read() const;
  void show(const JpegDialogValues& v);
  JpegDialogValues values_;
  wxCheckBox* progressive_;
  wxChoice* subsampling_;
  wxSpinCtrl* quality_;
};

class TgaSaveDialog : public SaveOptionsDialog {
 public:
  TgaSaveDialog(wxWindow* parent, const SaveDialogSetup& setup, const TgaDialogValues& values);
  const TgaDialogValues& values() const { return values_; }

 private:
  bool ValidatePanel() override { return true; }
  void StorePanel() override;
  TgaDialogValues values_;
  wxCheckBox* transparent_;
};

class BmpSaveDialog : public SaveOptionsDialog {
 public:
  BmpSaveDialog(wxWindow* parent, const SaveDialogSetup& setup, const BmpDialogValues& values);
  const BmpDialogValues& values() const { return values_; }

 private:
  bool ValidatePanel() override { return true; }
  void StorePanel() override;
  BmpDialogValues values_;
};

// "AVI Options": the frame-rate combo box (1141) over FrameRateField.
class AviSaveDialog : public SaveOptionsDialog {
 public:
  AviSaveDialog(wxWindow* parent, std::int32_t rate, std::int32_t scale);
  std::int32_t rate() const { return field_.rate(); }
  std::int32_t scale() const { return field_.scale(); }
  // An edit of the combo's text, as the control reports it.
  void EditRate(const std::string& text);
  wxComboBox* rateBox() const { return rate_; }

 private:
  bool ValidatePanel() override { return true; }
  void StorePanel() override {}
  FrameRateField field_;
  wxComboBox* rate_;
};

// The compressor choice for a 24-bit input format: the compressors that take it, quality, key frames and
// data rate.
class CompressorDialog : public wxDialog {
 public:
  CompressorDialog(wxWindow* parent, UINT flags, const BITMAPINFOHEADER& input);
  // Fills the choice from the controls; false when no compressor is selected.
  bool Store(platform::vfw::COMPVARS& choice) const;

 private:
  std::vector<DWORD> handlers_;
  wxChoice* list_;
  wxSpinCtrl* quality_;
  wxCheckBox* keyOn_ = nullptr;
  wxSpinCtrl* key_ = nullptr;
  wxCheckBox* rateOn_ = nullptr;
  wxSpinCtrl* dataRate_ = nullptr;
};

// The names the dialogs start from: a save dialog proposes `stem` plus its extension in the folder last
// saved to (else `folder`); the image dialog opens in the folder an image was last read from.
struct DialogFolders {
  std::string folder;  // the title's folder, or the user's documents
  std::string stem;    // the title's name without its extension
  std::string lastSaveFolder, lastImageFolder;
};

// Everything the export and image commands show, owned by the view's window.
class WxExportDialogs : public ExportDialogs, public writers::AviOptionsDialogs, public ImageFileDialog {
 public:
  explicit WxExportDialogs(wxWindow* parent, DialogFolders* folders = nullptr) : parent_(parent), folders_(folders) {}
  bool SaveGif(const SaveDialogSetup& setup, GifDialogValues& values, std::string& path) override;
  bool SaveJpeg(const SaveDialogSetup& setup, JpegDialogValues& values, std::string& path) override;
  bool SaveTga(const SaveDialogSetup& setup, TgaDialogValues& values, std::string& path) override;
  bool SaveBmp(const SaveDialogSetup& setup, BmpDialogValues& values, std::string& path) override;
  bool ChooseFile(std::string& path, std::int32_t& rate, std::int32_t& scale) override;
  bool ChooseCompressor(UINT flags, const BITMAPINFOHEADER& input, platform::vfw::COMPVARS& choice) override;
  bool ChooseImageFile(std::string& path) override;

 private:
  template <typename Dialog, typename Values>
  bool run(const SaveDialogSetup& setup, Values& values, std::string& path);
  // The proposed name of a save dialog, and the folder kept after OK.
  std::string proposed(const std::string& path, const std::string& extension) const;
  void chosen(const std::string& path);
  wxWindow* parent_;
  DialogFolders* folders_;
};

// wx's wildcard form of a filter string ("Text|*.x" pairs joined by '|').
wxString WildcardOf(const std::string& filter);

}  // namespace editor::exporting
