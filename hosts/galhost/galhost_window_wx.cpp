#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "gallery/treasure/treasure_api.h"
#include "gallery/treasure/vaultry_settings.h"
#include "hosts/galhost/galhost_callbacks.h"
#include "hosts/galhost/galhost_window.h"
#include "hosts/toolkit/host_toolkit.h"

namespace galhost {
namespace {

constexpr const char* kTitle = "galhost - Galerie";
constexpr int kAnnouncementPollMs = 100;

std::ostream* g_notify_out = nullptr;

bool start_toolkit(std::string& error) { return hosts::start_toolkit("galhost", error); }

void report_announcement(const char* name, const char* path, std::int64_t value, int sender) {
  if (g_notify_out != nullptr)
    *g_notify_out << "notify \"" << name << "\" value=" << value << " sender=" << sender << " path=" << path
                  << std::endl;
}

// The host's message loop handles the other processes' announcements between its messages (also in the
// loop of a dialog of the library's: another process's announcement waits for this one's answer).
class AnnouncementTimer : public wxTimer {
 public:
  explicit AnnouncementTimer(std::ostream& out) {
    g_notify_out = &out;
    Start(kAnnouncementPollMs);
  }
  ~AnnouncementTimer() override {
    Stop();
    g_notify_out = nullptr;
  }
  void Notify() override { DispatchGalleryAnnouncements(0, report_announcement); }
};

// Not placed by the command: where the user left the window last time (the library saves its rectangle with
// its settings under the program's name), else the defaults. A rectangle the screen cannot hold is not used.
WindowPlacement saved_placement(WindowPlacement at) {
  constexpr int kLargest = 16384, kSmallest = 80;
  if (at.given) return at;
  const auto saved = treasure::ReadVaultrySettings(wxTheApp->GetAppName().utf8_string());
  if (!saved) return at;
  const std::int64_t left = saved->rect[0], top = saved->rect[1];
  const std::int64_t width = std::int64_t{saved->rect[2]} - left, height = std::int64_t{saved->rect[3]} - top;
  if (width < kSmallest || height < kSmallest || width > kLargest || height > kLargest || left < -kLargest ||
      left > kLargest || top < -kLargest || top > kLargest)
    return at;
  at.x = static_cast<int>(left), at.y = static_cast<int>(top);
  at.width = static_cast<int>(width), at.height = static_cast<int>(height);
  return at;
}

}  // namespace

bool run_treasure_window(wxWindow*& window, const WindowPlacement& at, std::ostream& out, std::string& error) {
  if (!start_toolkit(error)) return false;
  register_item_types_in_document();
  if (window == nullptr) {
    const WindowPlacement place = saved_placement(at);
    if (CreateTW(window, kTitle, place.x, place.y, place.width, place.height, place.tree_width, nullptr, 1) != 1 ||
        window == nullptr) {
      error = "the Treasure window could not be made";
      return false;
    }
  } else {
    // Made before and closed since (closing hides it): saved galleries, then shown where asked.
    CreateTW(window, kTitle, at.x, at.y, at.width, at.height, at.tree_width, nullptr, 0);
    RECT rect{at.x, at.y, at.x + at.width, at.y + at.height};
    ShowTreasureWindow(window, window, at.given ? &rect : nullptr, at.tree_width);
  }
  out << "window shown" << std::endl;
  wxGUIEventLoop loop;
  set_window_closed_action([&loop] { loop.ScheduleExit(); });
  {
    AnnouncementTimer announcements(out);
    loop.Run();
  }
  set_window_closed_action(nullptr);
  out << "window closed" << std::endl;
  return true;
}

void end_treasure_window(wxWindow*& window) {
  if (window != nullptr) {
    window->Destroy();
    window = nullptr;
    if (wxTheApp != nullptr) wxTheApp->ProcessIdle();  // the frame goes now, writing its settings
  }
  hosts::end_toolkit();
}

int offer_items(std::uint32_t handle, std::vector<CKItem*> items, const std::string& at, bool make_current,
                std::ostream& out, std::string& error) {
  if (!start_toolkit(error)) {
    for (CKItem* item : items) delete item;
    return -1;
  }
  const char* start = at.empty() ? nullptr : at.c_str();
  AnnouncementTimer announcements(out);
  if (handle == 0) return AddItemsToLibrary(items.data(), static_cast<int>(items.size()), start);
  const int current = make_current ? 1 : 0;
  if (items.size() == 1) return AddItemToTW(handle, nullptr, items.front(), start, current, nullptr);
  return AddItemToTW(handle, nullptr, items.data(), static_cast<int>(items.size()), start, current, nullptr);
}

}  // namespace galhost
