/*
 * Shows the export and image dialogs modally and hands their results back through the caller's
 * references. Each function returns false on Cancel before it writes to them, so a cancelled
 * command keeps its old values. The dialogs live on the stack, so results are copied out before
 * the function returns.
 */
#include <wx/filedlg.h>

#include "editor/export/wx/save_dialogs_wx.h"

namespace editor::exporting {
namespace {

// Dialog must be constructible from parent, setup and values, and offer values() and path(); both
// are read after OK, when Accept has filled them.
template <typename Dialog, typename Values>
bool run(wxWindow* parent, const SaveDialogSetup& setup, Values& values, std::string& path) {
  Dialog dlg(parent, setup, values);
  dlg.SetPath(path);
  if (dlg.ShowModal() != wxID_OK) return false;
  values = dlg.values();
  path = dlg.path();
  return true;
}

}  // namespace

bool WxExportDialogs::SaveGif(const SaveDialogSetup& setup, GifDialogValues& values, std::string& path) {
  return run<GifSaveDialog>(parent_, setup, values, path);
}
bool WxExportDialogs::SaveJpeg(const SaveDialogSetup& setup, JpegDialogValues& values, std::string& path) {
  return run<JpegSaveDialog>(parent_, setup, values, path);
}
bool WxExportDialogs::SaveTga(const SaveDialogSetup& setup, TgaDialogValues& values, std::string& path) {
  return run<TgaSaveDialog>(parent_, setup, values, path);
}
bool WxExportDialogs::SaveBmp(const SaveDialogSetup& setup, BmpDialogValues& values, std::string& path) {
  return run<BmpSaveDialog>(parent_, setup, values, path);
}

bool WxExportDialogs::ChooseFile(std::string& path, std::int32_t& rate, std::int32_t& scale) {
  // The rate and scale go in as a pair and come back as a pair, because this dialog has no values
  // struct; the path still comes from the common file row.
  AviSaveDialog dlg(parent_, rate, scale);
  dlg.SetPath(path);
  if (dlg.ShowModal() != wxID_OK) return false;
  path = dlg.path();
  rate = dlg.rate();
  scale = dlg.scale();
  return true;
}

bool WxExportDialogs::ChooseCompressor(UINT flags, const BITMAPINFOHEADER& input, platform::vfw::COMPVARS& choice) {
  CompressorDialog dlg(parent_, flags, input);
  // OK alone is not enough: Store's false, for no selected compressor, is returned too.
  return dlg.ShowModal() == wxID_OK && dlg.Store(choice);
}

bool WxExportDialogs::ChooseImageFile(std::string& path) {
  // The flag makes the dialog refuse a name with no file behind it; whether the file can be read
  // as an image is not checked here.
  wxFileDialog dlg(parent_, wxFileSelectorPromptStr, wxEmptyString, kImageFileInitialName,
                   WildcardOf(kImageFileFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return false;
  path = dlg.GetPath().utf8_string();
  return true;
}

}  // namespace editor::exporting
