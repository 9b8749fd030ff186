// The wx adapter of the playback window "AVIPLUGPNW": a child window over the parent's client area that
// paints the current frame scaled to fit, and a timer that drives the playback engine on the GUI thread.
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstring>

#include "common/packed_dib.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "plugins/aviplug/dib_image_wx.h"
#include "plugins/aviplug/player_window.h"

namespace aviplug {
namespace {

constexpr int kTickMs = 5;

class WxPlayerWindow final : public wxWindow {
 public:
  WxPlayerWindow(wxWindow* parent, PlayerWindowHost& host)
      : wxWindow(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
                 string_text(kStrPreviewClass)),
        host_(host),
        timer_(this) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &WxPlayerWindow::on_paint, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { host_.on_timer(); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent&) { host_.on_stop_request(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { host_.on_stop_request(); });
    Show();
    // Keys reach only the focused window: the player takes the focus from its parent, as a click would.
    SetFocus();
  }
  ~WxPlayerWindow() { timer_.Stop(); }
  bool AcceptsFocus() const override { return true; }

  void show_frame(const std::uint8_t* dib) {
    common::PackedDib d;
    BITMAPINFOHEADER h24;
    if (!common::view_packed_dib(dib, d)) return;
    h24 = common::header_24(d.header);
    std::vector<std::uint8_t> rows(common::dib_image_bytes(h24));
    if (d.header.biBitCount == 24) std::memcpy(rows.data(), d.bits.data(), std::min(rows.size(), d.bits.size()));
    else if (!common::dib_to_24(d, rows.data())) return;
    wxImage image = image_of_rows(rows.data(), h24.biWidth, int(common::dib_rows(h24)));
    frame_ = image;
    Refresh(false);
    Update();
  }
  void repaint() {
    Refresh(false);
    Update();
  }
  void fit_to_parent() {
    if (GetParent()) SetSize(GetParent()->GetClientSize());
  }
  void run_timer(bool on) {
    if (on && !timer_.IsRunning()) timer_.Start(kTickMs);
    if (!on) timer_.Stop();
  }

 private:
  void on_paint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (!frame_.IsOk()) return;
    wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    dc.DrawBitmap(wxBitmap(frame_.Scale(size.x, size.y, wxIMAGE_QUALITY_NEAREST)), 0, 0);
  }

  PlayerWindowHost& host_;
  wxTimer timer_;
  wxImage frame_;
};

}  // namespace

std::unique_ptr<PlayerWindow> create_player_window(HWND parent, PlayerWindowHost& host) {
  auto* p = static_cast<wxWindow*>(parent);
  if (p == nullptr) return nullptr;
  // The window belongs to its parent in wx; the plug-in destroys it when playback ends.
  struct Owned final : PlayerWindow {
    WxPlayerWindow* w;
    explicit Owned(WxPlayerWindow* window) : w(window) {}
    ~Owned() override {
      w->run_timer(false);
      w->Destroy();
    }
    void show_frame(const std::uint8_t* dib) override { w->show_frame(dib); }
    void repaint() override { w->repaint(); }
    void fit_to_parent() override { w->fit_to_parent(); }
    void run_timer(bool on) override { w->run_timer(on); }
  };
  return std::make_unique<Owned>(new WxPlayerWindow(p, host));
}

void run_later(std::function<void()> task) {
  if (wxTheApp) wxTheApp->CallAfter(std::move(task));
  else task();
}

void dispose_later(std::unique_ptr<PlayerWindow> window) {
  run_later([w = window.release()] { delete w; });
}

void notify_window(HWND window, int result) {
  auto* w = static_cast<wxWindow*>(window);
  if (w == nullptr) return;
  auto* e = new wxThreadEvent(wxEVT_THREAD, kMciNotify);
  e->SetInt(result);
  wxQueueEvent(w, e);
}

}  // namespace aviplug
