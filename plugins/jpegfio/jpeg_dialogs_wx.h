// The wx dialogs of jpegfio made without showing them modally, for the GUI tests; the plug-in shows them
// through toolkit_dialog_presenter().
#pragma once

#include "plugins/jpegfio/jpeg_dialogs.h"

class wxDialog;
class wxWindow;

namespace jpegfio {

wxDialog* create_save_option_dialog(wxWindow* parent, const JpegSettings& settings, SaveOptionDialog** logic);
wxDialog* create_file_info_dialog(wxWindow* parent, const FileInfoTexts& texts);

}  // namespace jpegfio
