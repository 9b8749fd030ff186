// The exported window functions over the one TreasureFrame of the process.
#include "gallery/treasure/treasure_api.h"

#include "gallery/galwin.h"
#include "gallery/treasure/host_calls.h"
#include "gallery/treasure/item_display.h"
#include "gallery/treasure/item_grid_window_wx.h"
#include "gallery/treasure/treasure_frame_wx.h"
#include "platform/win/first_show_wx.h"

using treasure::TreasureFrame;

namespace {

// Turns the host's variable into the frame, or null if it holds anything but the current Treasure
// window. The pointer is just compared, not followed, so a stale value does no harm here.
TreasureFrame* frame_of(wxWindow* wnd) {
  TreasureFrame* tw = treasure::treasure_window();
  return wnd != nullptr && wnd == tw ? tw : nullptr;
}

void save_open_galleries() {
  if (CKGalleryDoc* doc = GetGalleryDoc())
    for (CKGallery* g : doc->galleries()) gallery::SaveGalleryAndNotify(g, nullptr);
}

}  // namespace

// Creates the window when `wnd` is null, and otherwise goes straight on to saving the galleries
// and showing a hidden window. Answers 0, leaving `wnd` null, if there is no gallery document or
// the process already has a Treasure window.
int CreateTW(wxWindow*& wnd, const char* title, int x, int y, int cx, int cy, int treeWidth, wxWindow* parent,
             int show) {
  if (wnd == nullptr) {
    CreateGalleryDoc();
    CKGalleryDoc* doc = GetGalleryDoc();
    if (doc == nullptr || treasure::treasure_window() != nullptr) return 0;
    auto* frame = new TreasureFrame(parent, wxString::FromUTF8(title != nullptr ? title : ""), *doc);
    // -1 asks for the tree width kept in the settings.
    frame->SetTreeWidth(treeWidth == -1 ? treasure::tw_settings_tree_width() : treeWidth);
    frame->SetSize(x, y, cx, cy);
    wnd = frame;
  }
  save_open_galleries();
  if (TreasureFrame* tw = frame_of(wnd); tw != nullptr && !tw->IsShown() && show)
    platform::win::ShowFirstTimeAt(*tw, tw->GetPosition());
  return 1;
}

// Does nothing for a window already on screen. Without `rect` both the size and the tree width
// stay as they are, `treeWidth` being ignored.
void ShowTreasureWindow(wxWindow*& wnd, wxWindow* top, RECT* rect, int treeWidth) {
  TreasureFrame* tw = frame_of(wnd);
  if (tw == nullptr || tw->IsShown()) return;
  if (rect != nullptr) {
    tw->SetTreeWidth(treeWidth);
    // RECT holds edges, not a size: left 10 and right 610 make a width of 600.
    tw->SetSize(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  }
  platform::win::ShowFirstTimeAt(*tw, tw->GetPosition());
  if (top != nullptr) tw->Raise();
}

// Hides the frame without destroying it, so `wnd` stays usable for ShowTreasureWindow. The host is
// called even when `wnd` holds no Treasure window.
void CloseTreasureWindow(wxWindow*& wnd) {
  if (TreasureFrame* tw = frame_of(wnd)) tw->Hide();
  treasure::CallHost(treasure::kTwWindowClosed);
}

// Answers `enable` as given, so 0 means either switched off or no window.
int TWEnableToolTips(int enable) {
  TreasureFrame* tw = treasure::treasure_window();
  if (tw == nullptr) return 0;
  tw->EnableToolTips(enable != 0);
  return enable;
}

int GetThumbSize(wxWindow*& wnd) {
  TreasureFrame* tw = frame_of(wnd);
  if (tw == nullptr || tw->item_view() == nullptr) return -1;
  return treasure::display().size_index;
}

int SetThumbSize(wxWindow*& wnd, int index) {
  TreasureFrame* tw = frame_of(wnd);
  if (tw == nullptr || tw->splitter() == nullptr || tw->item_view() == nullptr) return 0;
  // An index outside 0..3 is taken as 0, as the settings reader does.
  tw->SetThumbSizeIndex(index);
  return 1;
}

int GetTreeVwWidth(wxWindow*& wnd) {
  TreasureFrame* tw = frame_of(wnd);
  return tw == nullptr ? -1 : tw->TreeWidth();
}
