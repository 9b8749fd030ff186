// Builds without a toolkit: no dialog can be made, and the screen resolution is the fallback.
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_dialogs.h"

namespace jpegfio {
namespace {

class NoPresenter final : public DialogPresenter {
 public:
  int save_options(HWND, JpegSettings&) override { return -1; }
  int file_info(HWND, const FileInfoTexts&) override { return 0; }
};

}  // namespace

DialogPresenter& toolkit_dialog_presenter() {
  static NoPresenter presenter;
  return presenter;
}

ScreenResolution screen_resolution() { return {}; }

}  // namespace jpegfio
