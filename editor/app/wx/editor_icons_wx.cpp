/*
 * Finds the picture for a command and builds the mouse cursors from the same pictures. CommandIcon
 * asks the toolkit's stock art first and then CommandIconSvg, which looks in the view's command
 * rows before the table of drawings here. ModeCursor turns a mouse mode into one of those
 * commands, renders its icon, adds a white rim and keeps the finished cursor for later calls.
 */
#include "editor/app/wx/editor_icons_wx.h"

#include <wx/artprov.h>
#include <wx/image.h>

#include <map>
#include <string>

#include "editor/app/clipboard/clipboard_commands.h"
#include "editor/document/framework_commands.h"
#include "editor/document/preset_commands.h"
#include "editor/export/image_loading.h"
#include "editor/view/frame_controls.h"
#include "editor/view/icon_drawing.h"
#include "editor/view/location_bar_ids.h"
#include "editor/view/title_view.h"
#include "editor/view/view_commands.h"

namespace editor::wxui {
namespace {

// The pictures of the commands that are not the view's (those are in its rows); light is yellow.
#define SVG(body) KX_ICON_SVG(body)
// These are pasted between the attributes of a tag, so the literals around them must keep a space
// on either side.
#define INK KX_ICON_INK
#define BLUE KX_ICON_BLUE

// A checker tile stands for a texture.
#define CHECKER                                                               \
  "<rect x='1.5' y='1.5' width='9' height='9' fill='#fff' stroke='#303030'/>" \
  "<path fill='#808080' d='M2 2h4.5v4.5H2zM6.5 6.5H11V11H6.5z'/>"

// Built on the first call and kept for the rest of the run. The values are string literals, so the
// pointers handed out stay valid.
const std::map<int, const char*>& drawings() {
  static const std::map<int, const char*> table = {
      // Object modes: a cross of arrows, a turning arrow.
      {kModeMoveObject, SVG("<path " INK " stroke-width='1.4' d='M8 1.5v13M1.5 8h13M6 3.5l2-2 2 2M6 12.5l2 2 2-2"
                            "M3.5 6l-2 2 2 2M12.5 6l2 2-2 2'/>")},
      {kModeRotateObject, SVG("<path " INK " stroke-width='1.5' d='M13.2 9.5A5.5 5.5 0 1 1 11.5 3.8'/>"
                              "<path fill='#303030' d='M14.5 1.5l-.6 5.2-4.6-2.5z'/>")},
      // Attribute page: a panel with two sliders.
      {kCmdAttributePage, SVG("<rect x='1.5' y='1.5' width='13' height='13' rx='1' " INK "/>"
                              "<path " INK " d='M4 5.5h8M4 10.5h8'/>"
                              "<rect x='8' y='3.5' width='2' height='4' fill='#1f63d6'/>"
                              "<rect x='5' y='8.5' width='2' height='4' fill='#1f63d6'/>")},
      // Light and texture modes, and the Location pictures of text position and orientation.
      {kIdPositionLight,
       SVG("<path fill='#ffe14d' stroke='#303030' d='M8 1.5a4.5 4.5 0 0 1 2.6 8.2V11.5H5.4V9.7A4.5 4.5 0 0 1 8 "
           "1.5z'/><path " INK " d='M5.5 13h5M6.5 14.8h3'/>")},
      {kIdPositionTexture, SVG(CHECKER "<path " BLUE " stroke-width='1.4' d='M12 8.5v7M8.5 12h7'/>")},
      {kIdRotateTexture, SVG(CHECKER "<path " BLUE " stroke-width='1.4' d='M15 11.5a3 3 0 1 1-1-2.2'/>"
                                     "<path fill='#1f63d6' d='M15.5 8l-.3 3-2.7-1.4z'/>")},
      {kIdResizeTexture, SVG(CHECKER "<path " BLUE " stroke-width='1.4' d='M9 9l6 6M15 11v4h-4'/>")},
      {kPictureLocationTitlePosition,
       SVG("<path " INK " stroke-width='1.8' d='M2 3h7M5.5 3v8'/>"
           "<path " BLUE " stroke-width='1.3' d='M12 7v8M8 11h8M10.8 8.2L12 7l1.2 1.2'/>")},
      {kPictureLocationTitleOrientation, SVG("<path " INK " stroke-width='1.8' d='M2 3h7M5.5 3v8'/>"
                                             "<path " BLUE " stroke-width='1.4' d='M15 12a3.2 3.2 0 1 1-1.2-2.5'/>"
                                             "<path fill='#1f63d6' d='M15.6 8.2l-.4 3-2.6-1.5z'/>")},
      // Add to the PresetShelf: a thumbnail with a plus.
      {kCmdAddToPresetShelf,
       SVG("<rect x='1.5' y='3.5' width='10' height='8' rx='1' " INK "/><path fill='#7ab0f0' d='M2 11l3-4 2 2 "
           "1.5-1.5L11 11z'/><path stroke='#1b8f2e' stroke-width='2' stroke-linecap='round' "
           "d='M13 9v6M10 12h6'/>")},
  };
  return table;
}

#undef SVG
#undef INK
#undef BLUE
#undef CHECKER

// Null means that the toolkit has no picture for the command and the SVG drawings are to be tried.
// A command listed here never shows its SVG through CommandIcon.
const char* stock_art(int commandId) {
  switch (commandId) {
    case kFrameworkNew: return wxART_NEW;
    case kFrameworkOpen: return wxART_FILE_OPEN;
    case kFrameworkSave: return wxART_FILE_SAVE;
    case kFrameworkSaveAs: return wxART_FILE_SAVE_AS;
    case kFrameworkPrint: return wxART_PRINT;
    case kFrameworkCopy: return wxART_COPY;
    case kFrameworkCut: return wxART_CUT;
    case kFrameworkPaste: return wxART_PASTE;
    case kFrameworkUndo: return wxART_UNDO;
    case kFrameworkRedo: return wxART_REDO;
    case kFrameworkExit: return wxART_QUIT;
    case kFrameworkContextHelp:
    case kFrameworkHelp: return wxART_HELP;
    case exporting::kIdLoadTexture:
    case exporting::kIdLoadBackground: return wxART_FILE_OPEN;
    case kIdPasteTextureButton:
    case kIdPasteBackgroundButton: return wxART_PASTE;
    default: return nullptr;
  }
}

// A white rim around the ink, so that the cursor shows on the black picture as well as on the face colour.
wxImage with_rim(const wxImage& ink) {
  wxImage out = ink.Copy();
  if (!out.HasAlpha()) out.InitAlpha();
  const int w = out.GetWidth(), h = out.GetHeight();
  // The tests below read the alpha of `ink` while the rim is written to `out`. Reading from `out`
  // would let fresh rim pixels count as ink and spread the white further across the picture.
  const unsigned char* a = ink.GetAlpha();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixels with alpha above 40 stay as drawn. A fainter one turns opaque white when one of its
      // eight neighbours is above 100: alpha 20 beside 180 becomes rim, beside 90 it stays as it
      // is.
      if (a[y * w + x] > 40) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          // The bounds come first, so that no alpha is read outside the picture for pixels on its
          // edge.
          near = nx >= 0 && ny >= 0 && nx < w && ny < h && a[ny * w + nx] > 100;
        }
      if (near) {
        out.SetRGB(x, y, 255, 255, 255);
        out.SetAlpha(x, y, 255);
      }
    }
  return out;
}

}  // namespace

// A command with a row in the view's table gets that row's icon and the drawings are not
// consulted. Null when neither place knows the command.
const char* CommandIconSvg(int commandId) {
  if (const ViewCommandRow* row = FindViewCommand(commandId)) return row->icon;
  const auto& t = drawings();
  const auto it = t.find(commandId);
  return it != t.end() ? it->second : nullptr;
}

// An unknown command gives an empty bundle, so callers that accept any command test IsOk() before
// using it, as the clipboard menu does.
wxBitmapBundle CommandIcon(int commandId, int size) {
  if (const char* art = stock_art(commandId))
    return wxArtProvider::GetBitmapBundle(art, wxART_TOOLBAR, wxSize(size, size));
  if (const char* svg = CommandIconSvg(commandId)) return wxBitmapBundle::FromSVG(svg, wxSize(size, size));
  return wxBitmapBundle();
}

// The returned reference stays valid, because adding to a std::map does not move its other entries
// and none are removed here.
const wxCursor& ModeCursor(int mouseMode) {
  static std::map<int, wxCursor> cursors;
  // Modes without a cursor of their own become the rotate mode before the lookup, so they share
  // one cached cursor.
  const int mode = mouseMode == kModeMoveObject || mouseMode == kModeLight || mouseMode == kModeTexturePosition ||
                           mouseMode == kModeTextureRotation || mouseMode == kModeTextureSize
                       ? mouseMode
                       : kModeRotateObject;
  auto it = cursors.find(mode);
  if (it != cursors.end()) return it->second;
  // The light and texture pictures are filed under their button commands, while the move and
  // rotate modes are themselves keys of the drawings.
  const int picture = mode == kModeLight             ? kIdPositionLight
                      : mode == kModeTexturePosition ? kIdPositionTexture
                      : mode == kModeTextureRotation ? kIdRotateTexture
                      : mode == kModeTextureSize     ? kIdResizeTexture
                                                     : mode;
  wxImage image = with_rim(CommandIcon(picture, 24).GetBitmap(wxSize(24, 24)).ConvertToImage());
  // The hot spot is the middle of the 24 by 24 picture. It has to be set on the image before the
  // cursor is made from it.
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 12);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 12);
  return cursors.emplace(mode, wxCursor(image)).first->second;
}

}  // namespace editor::wxui
