// The Treasure window functions that libgalwin.so exports to host programs: creating, showing and closing
// the one Treasure window of the process and tuning it. `wnd` is the host's variable that holds the window
// (null until CreateTW made it).
//
//   wxWindow* tw = nullptr;
//   CreateTW(tw, "Galerie", 10, 10, 600, 400, -1, hostFrame, 1);
//   SetThumbSize(tw, 2);                 // 80 by 60
//   CloseTreasureWindow(tw);             // hides it; the host is told with callback 0x8000
#pragma once

#include <cstddef>
#include <string>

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

// The host's item(s) through the add-to-library dialog into the gallery of `handle`; the items belong to
// the library from the call on (added on OK, deleted otherwise). Answers the dialog's answer, -1 without
// a gallery.
KX_GALWIN_API int AddItemToTW(DWORD handle, CKFolder* folder, CKItem* item, const char* path, int makeCurrent,
                              const char* caption);
KX_GALWIN_API int AddItemToTW(DWORD handle, CKFolder* folder, CKItem** items, int count, const char* path,
                              int makeCurrent, const char* caption);
// The same into the library gallery (created when missing); 0 when it cannot be opened.
KX_GALWIN_API int AddItemsToLibrary(CKItem** items, int count, const char* path);
// Lets the user choose a folder (handle 0: of the library gallery); the folder's path, empty on Cancel.
KX_GALWIN_API std::string GetTargetPath(DWORD handle, CKItem* item, const char* path);
KX_GALWIN_API int GetTargetPath(DWORD handle, CKItem* item, const char* path, std::string& out);
// Reads the header form of dragged gallery data into `folder`: 1, or 0 for none or damaged data.
KX_GALWIN_API int GetClipBoardDataHeader(CKFolder* folder, const unsigned char* data, std::size_t size);
