// The wx side of the window services: a window handle is the wxWindow behind it.
#include <wx/app.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "platform/win/k32comm/k32comm.h"

namespace platform::win {
namespace {

wxWindow* win(HWND h) { return static_cast<wxWindow*>(h); }

class WxWindowSystem : public WindowSystem {
 public:
  bool enable_window(HWND w, bool enable) override {
    if (w == nullptr) return false;
    // The result of wx's Enable, which tells whether the state changed, is dropped: true here
    // means only that a window was given.
    win(w)->Enable(enable);
    return true;
  }
  bool is_window_enabled(HWND w) override { return w != nullptr && win(w)->IsEnabled(); }
  bool get_window_rect(HWND w, RECT& r) override {
    if (w == nullptr) return false;
    wxRect rect = win(w)->GetScreenRect();
    // RECT holds edges, not a size, and right and bottom lie one past the last pixel: x 10 with
    // width 100 gives left 10, right 110.
    r = RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    return true;
  }
  bool get_work_area(HWND w, RECT& r) override {
    // A null window, or one that lies on no display, gives wxNOT_FOUND and so the work area of
    // display 0.
    int index = w != nullptr ? wxDisplay::GetFromWindow(win(w)) : wxNOT_FOUND;
    wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    wxRect area = display.GetClientArea();
    r = RECT{area.x, area.y, area.x + area.width, area.y + area.height};
    return true;
  }
  bool move_window(HWND w, LONG x, LONG y) override {
    if (w == nullptr) return false;
    wxPoint p(x, y);
    // The position comes in screen coordinates, but Move places a child relative to its parent's
    // client area, so it is converted first. A top-level window takes the screen position as it
    // is.
    if (!win(w)->IsTopLevel() && win(w)->GetParent() != nullptr) p = win(w)->GetParent()->ScreenToClient(p);
    win(w)->Move(p);
    return true;
  }
  int message_box(HWND owner, const std::string& text, const std::string& caption, UINT style) override {
    long flags = 0;
    // The button set is a number within the masked bits, not a set of flags, so the masked value
    // is compared whole. A set not listed here becomes a plain OK box.
    switch (style & MB_TYPEMASK) {
      case MB_OKCANCEL: flags = wxOK | wxCANCEL; break;
      case MB_YESNO: flags = wxYES_NO; break;
      case MB_YESNOCANCEL: flags = wxYES_NO | wxCANCEL; break;
      default: flags = wxOK; break;
    }
    switch (style & MB_ICONMASK) {
      case MB_ICONHAND: flags |= wxICON_ERROR; break;
      case MB_ICONQUESTION: flags |= wxICON_QUESTION; break;
      case MB_ICONEXCLAMATION: flags |= wxICON_WARNING; break;
      case MB_ICONASTERISK: flags |= wxICON_INFORMATION; break;
      default: break;
    }
    // wxNO_DEFAULT has a meaning only beside Yes and No, where No is the second button; an
    // OK/Cancel box keeps its usual default.
    if ((style & MB_DEFBUTTON2) && (flags & wxYES_NO)) flags |= wxNO_DEFAULT;
    wxMessageDialog box(win(owner), wxString::FromUTF8(text), wxString::FromUTF8(caption), flags);
    switch (box.ShowModal()) {
      case wxID_OK: return IDOK;
      case wxID_CANCEL: return IDCANCEL;
      case wxID_YES: return IDYES;
      case wxID_NO: return IDNO;
      default: return 0;
    }
  }
};

}  // namespace

WindowSystem* toolkit_window_system() {
  static WxWindowSystem system;
  // The answer depends on the moment of the call: nullptr until the wx application object exists
  // and again once it is gone. The object is static, so callers must not delete it.
  return wxTheApp != nullptr ? &system : nullptr;
}

}  // namespace platform::win
