/*
 * Runs the export's dialogs modally for a caller that passes its values by reference. The caller's
 * variables are written only after OK, so a cancelled dialog changes nothing. The save dialogs
 * start from a proposed path and afterwards remember the folder of the chosen file, which the next
 * proposal then uses. The folders are optional: while folders_ is null, nothing is proposed or
 * remembered.
 */
#include <filesystem>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

#include "editor/export/wx/save_dialogs_wx.h"

namespace editor::exporting {

// A path the caller already has is returned as it is. Otherwise the stem gets the extension and a
// folder, the last one saved to if there is one: "news" with "avi" and "/out" gives
// "/out/news.avi". Without any folder the bare file name is returned.
std::string WxExportDialogs::proposed(const std::string& path, const std::string& extension) const {
  if (!path.empty() || folders_ == nullptr || folders_->stem.empty()) return path;
  const std::string& folder = folders_->lastSaveFolder.empty() ? folders_->folder : folders_->lastSaveFolder;
  std::filesystem::path p = folders_->stem + (extension.empty() ? "" : "." + extension);
  return folder.empty() ? p.string() : (std::filesystem::path(folder) / p).string();
}

void WxExportDialogs::chosen(const std::string& path) {
  if (folders_ == nullptr) return;
  // Made absolute first, so that a bare file name yields the current directory and not an empty
  // folder.
  const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
  folders_->lastSaveFolder = folder.string();
}

namespace {

// Once an answered dialog is gone, what it covered is painted again before the export holds the thread:
// else the dialog's last picture stays on the screen until the export ends. Only paint and size events
// are handled meanwhile; input waits in the queue.
void repaint_where_it_was() {
  // The window system sends the paint events some time after the dialog's window has gone. Ten
  // rounds with a short wait catch them, where a single pass could find the queue still empty.
  for (int i = 0; i < 10; ++i) {
    wxMilliSleep(10);
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
    else wxTheApp->Yield(true);
  }
}

}  // namespace

template <typename Dialog, typename Values>
bool WxExportDialogs::run(const SaveDialogSetup& setup, Values& values, std::string& path) {
  {
    // The dialog lives only in this block, so it is destroyed before the repaint that follows.
    Dialog dlg(parent_, setup, values);
    dlg.SetPath(proposed(path, setup.defaultExtension));
    if (dlg.ShowModal() != wxID_OK) return false;
    values = dlg.values();
    path = dlg.path();
  }
  repaint_where_it_was();
  chosen(path);
  return true;
}

bool WxExportDialogs::SaveGif(const SaveDialogSetup& setup, GifDialogValues& values, std::string& path) {
  return run<GifSaveDialog>(setup, values, path);
}
bool WxExportDialogs::SaveJpeg(const SaveDialogSetup& setup, JpegDialogValues& values, std::string& path) {
  return run<JpegSaveDialog>(setup, values, path);
}
bool WxExportDialogs::SaveTga(const SaveDialogSetup& setup, TgaDialogValues& values, std::string& path) {
  return run<TgaSaveDialog>(setup, values, path);
}
bool WxExportDialogs::SaveBmp(const SaveDialogSetup& setup, BmpDialogValues& values, std::string& path) {
  return run<BmpSaveDialog>(setup, values, path);
}

bool WxExportDialogs::ChooseFile(std::string& path, std::int32_t& rate, std::int32_t& scale) {
  {
    // Does not go through run() because the result is a rate and scale pair and not a values
    // struct; the steps are the same.
    AviSaveDialog dlg(parent_, rate, scale);
    dlg.SetPath(proposed(path, AviSaveSetup().defaultExtension));
    if (dlg.ShowModal() != wxID_OK) return false;
    path = dlg.path();
    rate = dlg.rate();
    scale = dlg.scale();
  }
  repaint_where_it_was();
  chosen(path);
  return true;
}

bool WxExportDialogs::ChooseCompressor(UINT flags, const BITMAPINFOHEADER& input, platform::vfw::COMPVARS& choice) {
  {
    CompressorDialog dlg(parent_, flags, input);
    // Store can fail after OK as well, when nothing is selected or the compressor cannot be
    // picked. The caller then gets the same answer as for Cancel.
    if (dlg.ShowModal() != wxID_OK || !dlg.Store(choice)) return false;
  }
  repaint_where_it_was();
  return true;
}

bool WxExportDialogs::ChooseImageFile(std::string& path) {
  // Pictures have a remembered folder of their own, so browsing for one does not move the folder
  // proposed for saving.
  const std::string folder = folders_ == nullptr                  ? std::string()
                             : !folders_->lastImageFolder.empty() ? folders_->lastImageFolder
                                                                  : folders_->folder;
  wxFileDialog dlg(parent_, wxFileSelectorPromptStr, wxString::FromUTF8(folder), kImageFileInitialName,
                   WildcardOf(kImageFileFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return false;
  path = dlg.GetPath().utf8_string();
  if (folders_ != nullptr) folders_->lastImageFolder = std::filesystem::path(path).parent_path().string();
  return true;
}

}  // namespace editor::exporting
