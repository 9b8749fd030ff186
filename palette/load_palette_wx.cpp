// pal_LoadPalette with the wx palette-file dialog.
#include <wx/app.h>

#include <cstring>
#include <new>

#include "common/global_block.h"
#include "palette/pal_api.h"
#include "palette/palette_dialog_wx.h"
#include "palette/palette_file.h"

using namespace pal;

LONG pal_LoadPalette(HWND owner, BITMAPINFO* out, char* path) {
  if (path != nullptr) path[0] = '\0';
  GlobalBlock work(sizeof(LOGPALETTE));
  if (!work.locked()) return 0;
  LOGPALETTE* palette = new (work.data()) LOGPALETTE;
  palette->palNumEntries = 256;
  if (wxTheApp == nullptr) return 0;  // no toolkit running: no dialog can be shown

  WxPaletteBrowser browser;
  PaletteFileDialog dialog(static_cast<wxWindow*>(owner), browser, *palette);
  bool chosen = dialog.ShowModal() == wxID_OK;
  if (chosen && copy_palette_to_table(palette, out) != 1) chosen = false;
  if (chosen && path != nullptr) {
    const std::string& p = dialog.logic().chosen_path();  // shorter than the buffer: longer ones were refused
    std::memcpy(path, p.c_str(), p.size() + 1);
  }
  return chosen ? 1 : 0;
}
