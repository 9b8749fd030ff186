// The dialog entry points of the application object: the save options (which keep the settings) and the
// file information of a file-data block.
#include "plugins/jpegfio/file_data_block.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_dialogs.h"

namespace jpegfio {
namespace {
DialogPresenter* g_presenter = nullptr;
}  // namespace

void set_dialog_presenter(DialogPresenter* presenter) { g_presenter = presenter; }
DialogPresenter& dialog_presenter() { return g_presenter != nullptr ? *g_presenter : toolkit_dialog_presenter(); }

std::int32_t CFioJpegDLL::ShowDlgSaveOption(HWND parent, fio::Handle32) {
  current_settings() = read_settings();
  JpegSettings settings = current_settings();
  int result = dialog_presenter().save_options(parent, settings);
  if (result == 1) {
    current_settings() = settings;
    write_settings(settings);
  }
  return result;
}

std::int32_t CFioJpegDLL::ShowDlgFileData(HWND owner, fio::Handle32 file_data) {
  FileInfoTexts texts;
  {
    LockedFileData data(file_data);
    if (!data) return 0;
    texts = file_info_texts(*data.get(), read_intl_settings());
  }
  return dialog_presenter().file_info(owner, texts);
}

}  // namespace jpegfio
