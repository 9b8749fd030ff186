// klcDispLogo and LogoWndProc: the timed splash window. Its picture is "initscrn.bmp" beside the host's
// executable when that file passes the checks, else the library's own picture.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/win/module_services.h"
#include "shell/shellcfg/core/splash_bitmap.h"
#include "shell/shellcfg/impl/shellcfg_state.h"
#include "shell/shellcfg/impl/shellcfg_strings.h"
#include "shell/shellcfg/impl/splash_clock.h"
#include "shell/shellcfg/shellcfg_api.h"
#include "platform/core/regular_file.h"

// The sizes are separate symbols because sizeof cannot be applied to an array declared without its
// bound.
extern const unsigned char shellcfg_logo_4bit[];
extern const std::size_t shellcfg_logo_4bit_size;
extern const unsigned char shellcfg_logo_8bit[];
extern const std::size_t shellcfg_logo_8bit_size;

namespace shellcfg {
namespace {

// A steady clock does not jump when the system time is changed, so such a change neither cuts the
// splash short nor prolongs it.
class SteadyClock : public SplashClock {
 public:
  std::int64_t now_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

SplashClock* g_clock = nullptr;
SplashTimer g_timer;
// The due time is checked only at this interval, so a splash can outstay it by about a tenth of a
// second, or longer while the host is not handling events.
constexpr int kPollMs = 100;

// Painting and timing both go through LogoWndProc, which acts only for the frame in current_. A
// frame that is not registered there neither draws nor closes itself.
class SplashFrame : public wxFrame {
 public:
  SplashFrame(const RECT& place, wxBitmap picture)
      : wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(place.left, place.top), wxSize(place.width(), place.height()),
                wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxBORDER_SIMPLE | wxFRAME_TOOL_WINDOW),
        picture_(std::move(picture)),
        timer_(this) {
    SetBackgroundColour(*wxLIGHT_GREY);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { LogoWndProc(this, kWmPaint, 0, 0); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (g_timer.due(splash_clock().now_ms())) LogoWndProc(this, kWmTimer, kSplashTimerId, 0);
    });
    timer_.Start(kPollMs);
  }
  ~SplashFrame() override {
    timer_.Stop();
    g_timer.closed();
    // Deletion comes later than LogoWndProc's close, and a newer splash may be registered by then,
    // so only the frame's own entry is cleared.
    if (current_ == this) current_ = nullptr;
  }
  void paint() {
    wxPaintDC dc(this);
    dc.DrawBitmap(picture_, 0, 0);
  }
  static SplashFrame* current_;

 private:
  wxBitmap picture_;
  wxTimer timer_;
};
SplashFrame* SplashFrame::current_ = nullptr;

// A file that cannot be read gives an empty vector, which klcDispLogo treats as no picture of the
// host's own. The limit is 256 times 1,048,576 bytes.
std::vector<std::uint8_t> read_file(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!platform::core::read_regular_file(path, bytes, 256u << 20)) return {};  // no splash picture is that large
  return bytes;
}

wxBitmap to_bitmap(const SplashBitmap& bmp) {
  std::vector<std::uint8_t> rgb = splash_rgb(bmp);
  // wxImage releases its data with free, so the block must come from malloc and not from new or
  // the vector. It reads three bytes a pixel: a 2 by 2 picture needs 12.
  auto* data = static_cast<unsigned char*>(malloc(rgb.size()));
  if (data == nullptr) return {};
  std::copy(rgb.begin(), rgb.end(), data);
  wxImage image(bmp.width, bmp.height, data);  // the image takes the block
  return wxBitmap(image);
}

}  // namespace

void set_splash_clock(SplashClock* clock) { g_clock = clock; }
SplashClock& splash_clock() {
  static SteadyClock steady;
  return g_clock != nullptr ? *g_clock : steady;
}
HWND current_splash() { return SplashFrame::current_; }

}  // namespace shellcfg

using namespace shellcfg;

// Gives the window on success and nullptr otherwise. A missing area or unreadable product info
// fails without a message; the later failures show one.
extern "C" __attribute__((visibility("default"))) HWND klcDispLogo(HINSTANCE instance, const RECT* area) {
  ProductInfoRecord record;
  if (area == nullptr || !fill_product_info(instance, record)) return nullptr;
  // Only one splash can be up at a time, because g_timer and current_ are shared by all of them.
  if (wxTheApp == nullptr || g_timer.showing()) {
    show_message(kMsgNoMemory, 0);
    return nullptr;
  }
  // The host's own picture, checked against its file; any fault falls back silently to ours.
  const std::string own = platform::win::module_directory(nullptr) + "initscrn.bmp";
  std::vector<std::uint8_t> file = read_file(own);
  // No such file is no refusal: nothing to say about it.
  std::optional<SplashBitmap> bmp = file.empty() ? std::nullopt : read_splash_bitmap(file, own);
  if (!bmp) {
    const bool four_bit = wxDisplayDepth() == 4;
    const std::span<const std::uint8_t> res = four_bit ? std::span(shellcfg_logo_4bit, shellcfg_logo_4bit_size)
                                                       : std::span(shellcfg_logo_8bit, shellcfg_logo_8bit_size);
    bmp = read_splash_bitmap(res);
    if (!bmp) {
      show_message(kMsgNoMemory, 0);
      return nullptr;
    }
  }
  const wxBitmap picture = to_bitmap(*bmp);
  if (!picture.IsOk()) {
    show_message(kMsgNoMemory, 0);
    return nullptr;
  }
  // The unsigned suffix matters: a plain 0 could also mean a null window pointer and would make
  // the constructor call ambiguous. Display 0 is used wherever the host's window is.
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const RECT place = place_splash(*area, bmp->width, bmp->height, screen.width, screen.height);
  g_timer.start(splash_clock().now_ms());
  auto* frame = new SplashFrame(place, picture);
  // Must precede Show and Update, since LogoWndProc ignores paints for any frame but current_ and
  // the first picture would not be drawn.
  SplashFrame::current_ = frame;
  frame->Show();
  // Paints at once, so the picture appears even if the host goes on starting up without handling
  // events.
  frame->Update();
  return frame;
}

extern "C" __attribute__((visibility("default"))) std::intptr_t LogoWndProc(HWND window, UINT message,
                                                                            std::uintptr_t wparam, std::intptr_t) {
  auto* frame = static_cast<SplashFrame*>(static_cast<wxWindow*>(window));
  // The casts above check nothing, so the pointer is only compared until it proves to be the
  // current splash; other windows get 0.
  if (frame == nullptr || frame != SplashFrame::current_) return 0;
  switch (message) {
    case kWmPaint: frame->paint(); return 0;
    case kWmTimer:
      if (wparam != kSplashTimerId) return 0;
      // Gone at once for the next klcDispLogo, even before the toolkit deletes the window.
      g_timer.closed();
      SplashFrame::current_ = nullptr;
      // Destroy puts off the deletion of a top-level window, which matters because the frame's own
      // timer handler is still running here.
      frame->Destroy();
      return 0;
    case kWmSysCommand: return is_screen_saver_command(static_cast<std::uint32_t>(wparam)) ? 1 : 0;
    case kWmPaletteChanged: frame->Refresh(); return 0;
    default: return 0;
  }
}
