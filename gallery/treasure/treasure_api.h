// The Treasure window functions that libgalwin.so exports to host programs: creating, showing and closing
// the one Treasure window of the process and tuning it. `wnd` is the host's variable that holds the window
// (null until CreateTW made it).
//
//   wxWindow* tw = nullptr;
//   CreateTW(tw, "Galerie", 10, 10, 600, 400, -1, hostFrame, 1);
//   SetThumbSize(tw, 2);                 // 80 by 60
//   CloseTreasureWindow(tw);             // hides it; the host is told with callback 0x8000
#pragma once

#include "gallery/store/gallery_api.h"
#include "platform/win/win_types.h"

class wxWindow;
class CKFolder;
class CKItem;
class CKGallery;

KX_GALWIN_API int CreateTW(wxWindow*& wnd, const char* title, int x, int y, int cx, int cy, int treeWidth,
                           wxWindow* parent, int show);
KX_GALWIN_API void ShowTreasureWindow(wxWindow*& wnd, wxWindow* top, RECT* rect, int treeWidth);
KX_GALWIN_API void CloseTreasureWindow(wxWindow*& wnd);
KX_GALWIN_API int TWEnableToolTips(int enable);
KX_GALWIN_API int GetThumbSize(wxWindow*& wnd);
KX_GALWIN_API int SetThumbSize(wxWindow*& wnd, int index);
KX_GALWIN_API int GetTreeVwWidth(wxWindow*& wnd);
