// What the window tests of viohost share: BMP frames to save, the plug-ins loaded as viohost loads them, a
// command of viohost run in this process while timed steps drive its windows by pointer and keys, and the
// parts of its windows found on the screen: the sheet's tabs and the pages' controls, the toolkit's message
// boxes (read, and answered with a click on their button), the choices of a combo box taken with the wheel.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "hosts/viohost/vio_plugin.h"
#include "platform/win/resource_strings.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/user_input.h"
#include "platform/testing/wx/wx_test_app.h"
// X last: its macros would rename the toolkit's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace viohost_window_test {

namespace fs = std::filesystem;
using kx::testing::pump;
using kx::testing::pump_until;

// A 24-bit BMP file of the test picture of frame `frame`: diagonal bands that move with the frame.
inline void write_frame(const fs::path& path, int width, int height, int frame) {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<std::uint8_t> b = {'B', 'M'};
  auto u16 = [&](unsigned v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  u32(unsigned(54 + stride * height)), u32(0), u32(54);
  u32(40), u32(unsigned(width)), u32(unsigned(height)), u16(1), u16(24), u32(0), u32(unsigned(stride * height));
  u32(2835), u32(2835), u32(0), u32(0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int band = ((x + y + 4 * frame) / 8) % 6;
      b.push_back(std::uint8_t(band * 40 + x % 16));
      b.push_back(std::uint8_t(255 - band * 35));
      b.push_back(std::uint8_t((y * 255) / height));
    }
    for (int p = width * 3; p < stride; ++p) b.push_back(0);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A folder of `count` frames f000.bmp, f001.bmp, ...
inline fs::path write_frames(const fs::path& dir, int width, int height, int count) {
  fs::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.bmp", i);
    write_frame(dir / name, width, height, i);
  }
  return dir;
}

// A WAV file of a 440 Hz tone (16-bit PCM), made by ffmpeg; false when it could not be made.
inline bool write_tone(const fs::path& path, int rate, int channels, double seconds) {
  const std::string tone =
      "sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds);
  return kx::testing::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", tone, "-ac", std::to_string(channels),
                           "-c:a", "pcm_s16le", path.string()})
             .status == 0;
}

// A RIFF palette file ("PAL ", version 0x300) of the colours given as red, green, blue.
inline void write_palette(const fs::path& path, const std::vector<std::array<std::uint8_t, 3>>& colours) {
  std::vector<std::uint8_t> b;
  auto u16 = [&](unsigned v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  const unsigned data = unsigned(4 + 4 * colours.size());
  tag("RIFF"), u32(4 + 8 + data), tag("PAL "), tag("data"), u32(data), u16(0x300), u16(unsigned(colours.size()));
  for (const auto& c : colours) b.insert(b.end(), {c[0], c[1], c[2], 0});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The colours of every pixel of a video file's frames, as ffmpeg decodes them (red, green, blue).
inline std::vector<std::array<std::uint8_t, 3>> decoded_colours(const fs::path& file) {
  const fs::path raw = fs::path(file).replace_extension(".rgb");
  kx::testing::run(
      {"ffmpeg", "-v", "error", "-y", "-i", file.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", raw.string()});
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::array<std::uint8_t, 3>> out;
  for (std::array<char, 3> px; in.read(px.data(), 3);)
    out.push_back({std::uint8_t(px[0]), std::uint8_t(px[1]), std::uint8_t(px[2])});
  return out;
}

// The plug-in as viohost loads it, once per test program and language (it says its formats' pages when it
// is loaded, in the language of the run).
inline const viohost::VioPlugin& plugin(const char* path) {
  static std::vector<std::pair<std::string, std::unique_ptr<viohost::VioPlugin>>> loaded;
  const std::string key = std::string(path) + "|" + platform::win::ui_language();
  for (const auto& [k, v] : loaded)
    if (k == key) return *v;
  auto v = std::make_unique<viohost::VioPlugin>();
  std::string why;
  EXPECT_TRUE(v->load(path, why)) << why;
  loaded.emplace_back(key, std::move(v));
  return *loaded.back().second;
}

struct CommandRun {
  int status = -1;
  std::string out, err;
};

// A step of a test over a command's windows: a void one runs once; one that answers false runs again at
// the next tick (a step that waits for a modal window to go returns, so that its loop can end).
struct Step {
  std::function<bool()> run;
  template <typename F>
  Step(F f) {  // NOLINT: steps are written as lambdas
    if constexpr (std::is_same_v<std::invoke_result_t<F&>, bool>) run = std::move(f);
    else run = [f = std::move(f)]() mutable { return f(), true; };
  }
};

// Runs steps one a tick from a timer, inside whatever loop runs (a modal window's); a step that waits more
// than 15 seconds fails. Once every step ran and the command did not end within 20 seconds, its modal
// windows are closed, so that a failed step ends the test rather than hanging it.
class StepTimer : public wxTimer {
 public:
  explicit StepTimer(std::vector<Step> steps) : steps_(std::move(steps)) { Start(250); }
  void Notify() override {
    if (running_) return;
    running_ = true;
    const auto now = std::chrono::steady_clock::now();
    if (next_ < steps_.size()) {
      if (since_ == std::chrono::steady_clock::time_point{}) since_ = now;
      if (steps_[next_].run()) {
        ++next_, since_ = {};
      } else if (now - since_ > std::chrono::seconds(15)) {
        ADD_FAILURE() << "step " << next_ << " waited in vain";
        ++next_, since_ = {};
      }
      if (next_ == steps_.size()) ended_ = now;
    } else if (now - ended_ > std::chrono::seconds(20)) {
      ADD_FAILURE() << "the command did not end after its steps: its windows are closed";
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsModal()) d->EndModal(wxID_CANCEL);
      ended_ = now;
    }
    running_ = false;
  }
  bool done() const { return next_ >= steps_.size(); }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool running_ = false;
  std::chrono::steady_clock::time_point since_{}, ended_{};
};

// A command of viohost run here while `steps` drive its windows; every step ran when the command returned.
inline CommandRun run_with_steps(const std::function<int(std::ostream&, std::ostream&)>& command,
                                 std::vector<Step> steps) {
  StepTimer timer(std::move(steps));
  std::ostringstream out, err;
  CommandRun r;
  r.status = command(out, err);
  EXPECT_TRUE(timer.done()) << "the command ended before its steps: " << err.str();
  timer.Stop();
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The event loop that runs now: a step that must act in a window's loop waits until that loop is back.
inline wxEventLoopBase* loop_now() { return wxEventLoopBase::GetActive(); }

// The shown top-level window of this program whose title begins so, or null.
template <typename T = wxTopLevelWindow>
T* shown_window(const std::string& title_start) {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* t = dynamic_cast<T*>(w);
        t != nullptr && t->IsShown() && t->GetTitle().utf8_string().rfind(title_start, 0) == 0)
      return t;
  return nullptr;
}

template <typename T>
T* child_of(wxWindow* w) {
  if (w == nullptr) return nullptr;
  if (auto* t = dynamic_cast<T*>(w)) return t;
  for (wxWindow* c : w->GetChildren())
    if (T* t = child_of<T>(c)) return t;
  return nullptr;
}

constexpr const char* kSheetTitle = "viohost - ";

inline wxNotebook* sheet_book() { return child_of<wxNotebook>(shown_window<wxDialog>(kSheetTitle)); }

// The middle of the tab of page `page` on the screen, found by asking the book what lies under its top edge.
inline wxPoint tab_point(wxNotebook* book, int page) {
  int first = -1, last = -1, row = -1;
  for (int y = 2; y < 60 && first < 0; y += 2)
    for (int x = 0; x < book->GetSize().x; ++x)
      if (book->HitTest(wxPoint(x, y)) == page) {
        if (first < 0) first = x, row = y;
        last = x;
      } else if (first >= 0 && row == y) {
        break;
      }
  EXPECT_GE(first, 0) << "no tab of page " << page;
  return book->ClientToScreen(wxPoint((first + last) / 2, row + 4));
}

// A control of page `page` of the sheet (ids repeat between pages).
template <typename T = wxWindow>
T* page_control(int page, int id) {
  wxNotebook* book = sheet_book();
  if (book == nullptr || page >= int(book->GetPageCount())) return nullptr;
  return dynamic_cast<T*>(book->GetPage(std::size_t(page))->FindWindow(id));
}

inline void click(wxWindow* w) {
  ASSERT_NE(w, nullptr);
  kx::testing::click(w);
  pump(200);
}

// A click sent without waiting for the program to take it: for a button that opens a modal window, whose
// loop the next step then runs in (a step waiting inside that loop would keep the next one out).
inline void click_opening(wxWindow* w) {
  ASSERT_NE(w, nullptr);
  static Display* d = XOpenDisplay(nullptr);
  const wxPoint p = kx::testing::centre_of(w);
  XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
}

// A slider set as from the keyboard after a click on it: End for its top, else Home and a step right a notch.
inline void slide_to(wxSlider* slider, int value) {
  ASSERT_NE(slider, nullptr);
  click(slider);
  if (value == slider->GetMax()) {
    kx::testing::press_key(WXK_END);
  } else {
    kx::testing::press_key(WXK_HOME);
    for (int v = slider->GetMin(); v < value; ++v) kx::testing::press_key(WXK_RIGHT);
  }
  pump(200);
  EXPECT_EQ(slider->GetValue(), value);
}

// The shown dialog of this program with the window id `id` (the plug-ins' dialogs carry their numbers).
inline wxDialog* shown_dialog(int id) {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsShown() && d->GetId() == id) return d;
  return nullptr;
}
inline wxDialog* shown_dialog_named(const char* name) {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsShown() && d->GetName() == name) return d;
  return nullptr;
}

inline void click_tab(int page) {
  wxNotebook* book = sheet_book();
  ASSERT_NE(book, nullptr);
  kx::testing::click_at(tab_point(book, page));
  pump(300);
}

// An edit's text replaced as a user replaces it: a click into it, Ctrl+A, the new text.
inline void type_into(wxWindow* edit, const std::string& text) {
  ASSERT_NE(edit, nullptr);
  kx::testing::click(edit);
  kx::testing::press_key('a', wxMOD_CONTROL);
  kx::testing::type_text(text);
  pump(150);
}

// Item `index` of a combo box taken with the pointer's wheel over it, a notch an item.
inline void wheel_to(wxChoice* choice, int index) {
  ASSERT_NE(choice, nullptr);
  ASSERT_GE(index, 0);
  const int notches = index - choice->GetSelection();
  if (notches != 0) kx::testing::wheel_at(kx::testing::centre_of(choice), notches);
  pump(200);
  EXPECT_EQ(choice->GetSelection(), index);
}
// The first item of a combo box whose text holds all of `parts`, or -1.
inline int item_with(wxChoice* choice, const std::vector<std::string>& parts) {
  for (unsigned i = 0; choice != nullptr && i < choice->GetCount(); ++i) {
    const std::string text = choice->GetString(i).utf8_string();
    bool all = true;
    for (const std::string& p : parts) all = all && text.find(p) != std::string::npos;
    if (all) return int(i);
  }
  return -1;
}
inline void wheel_to(wxChoice* choice, const std::string& item) {
  ASSERT_NE(choice, nullptr);
  wheel_to(choice, choice->FindString(wxString::FromUTF8(item)));
}

// The shown top-level GTK window of a type (a message box, the file browser), or null.
inline GtkWidget* shown_gtk_window(GType type) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr && found == nullptr; w = w->next)
    if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, type) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      found = GTK_WIDGET(w->data);
  g_list_free(windows);
  return found;
}
// The toolkit's message box that shows (the plug-ins' boxes are GTK's), or null.
inline GtkWidget* shown_gtk_box() { return shown_gtk_window(GTK_TYPE_MESSAGE_DIALOG); }
inline GtkWidget* shown_file_chooser() { return shown_gtk_window(GTK_TYPE_FILE_CHOOSER_DIALOG); }

// Where a GTK widget lies on the screen: its middle.
inline wxPoint gtk_widget_centre(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  if (!gtk_widget_get_has_window(widget)) x += a.x, y += a.y;
  return wxPoint(x + a.width / 2, y + a.height / 2);
}

// The shown box's text (its main and secondary text), answered with a click on its button.
inline std::string answer_gtk_box(GtkWidget* box) {
  gchar *text = nullptr, *secondary = nullptr;
  g_object_get(G_OBJECT(box), "text", &text, "secondary-text", &secondary, nullptr);
  std::string said = text != nullptr ? text : "";
  if (secondary != nullptr && *secondary != '\0') said += "\n" + std::string(secondary);
  g_free(text);
  g_free(secondary);
  GtkWidget* button = nullptr;
  for (int response : {GTK_RESPONSE_OK, GTK_RESPONSE_YES, GTK_RESPONSE_CLOSE})
    if (button == nullptr) button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
  if (button != nullptr) kx::testing::click_at(gtk_widget_centre(button));
  return said;
}

// Answers every message box of the toolkit that shows while it lives, keeping their texts: a box runs a
// loop of its own inside whatever step opened it, so it is answered from a timer of its own.
class BoxAnswerer : public wxTimer {
 public:
  BoxAnswerer() { Start(150); }
  void Notify() override {
    if (answering_) return;
    GtkWidget* box = shown_gtk_box();
    if (box == nullptr) {
      seen_ = nullptr;
      return;
    }
    if (box != seen_) {  // mapped and placed first
      seen_ = box;
      return;
    }
    answering_ = true;
    texts.push_back(answer_gtk_box(box));
    seen_ = nullptr;
    answering_ = false;
  }
  std::vector<std::string> texts;

 private:
  GtkWidget* seen_ = nullptr;
  bool answering_ = false;
};

// The origin of a window's top-level window on the screen, as the display has it (the top-level window of
// another program is found there by its title).
inline wxPoint origin_of_top(wxWindow* w) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(wxGetTopLevelParent(w)->GetHandle()), &x, &y);
  return wxPoint(x, y);
}
// Where a window lies relative to that origin: the same window of the other program lies there too.
inline wxRect place_in_top(wxWindow* w) {
  wxRect r = w->GetScreenRect();
  r.Offset(-origin_of_top(w));
  return r;
}
inline wxPoint centre(const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); }

// ffprobe's answer for a file, one "key=value" a line.
inline std::string probe(const fs::path& file, const std::string& entries, bool frames = false) {
  std::vector<std::string> argv = {"ffprobe", "-v", "error"};
  if (frames) argv.insert(argv.end(), {"-show_entries", "frame=" + entries});
  else argv.insert(argv.end(), {"-show_entries", entries});
  argv.insert(argv.end(), {"-of", "default=noprint_wrappers=1", file.string()});
  return kx::testing::run(argv).output;
}

inline bool has_line(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

}  // namespace viohost_window_test
