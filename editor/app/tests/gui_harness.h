// What the title editor's window tests share: one application per test process started under the test's
// display with its own settings root, message boxes recorded instead of shown, event pumping, screenshots
// of the rendered picture, and a second titleforge process driven from outside through the X server.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Bool
#undef None
#undef Status
#undef Success

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/title_document_wx.h"
#include "editor/app/wx/title_forge_app_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "engine/support/message_box.h"
#include "engine/support/testing/recording_boxes.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/testing/x11_windows.h"
#include "title/title_record.h"

extern char** environ;

namespace editor::wxui::gui {

using kx::testing::pump;

using engine::testing::RecordingBoxes;

inline RecordingBoxes& boxes() {
  static RecordingBoxes b;
  return b;
}

// Ends the program the way its window does before the exit work: the titles closed unsaved (no one answers
// the toolkit's question whether to save them), then the frame, unless the test has closed it as a user does.
inline void close_program() {
  TitleForgeApp& a = TitleForgeApp::Get();
  for (wxDocument* doc : a.docManager()->GetDocumentsVector()) doc->Modify(false);
  a.docManager()->CloseDocuments(true);
  if (wxTopLevelWindows.Find(a.mainFrame()) != nullptr && !a.mainFrame()->IsBeingDeleted()) a.mainFrame()->Close(true);
  pump(300);
}

// The program under test started, as `make_app` builds it; boxes are recorded, never shown: a modal box
// would stop the test.
inline TitleForgeApp* start_program(std::function<wxApp*()> make_app) {
  auto* a = static_cast<TitleForgeApp*>(
      kx::testing::start_wx_app({.name = "titleforge", .make_app = std::move(make_app), .before_exit = close_program}));
  if (a != nullptr) engine::SetMessageBoxSink(&boxes());
  return a;
}

// The program of this test process. The first call starts it; `prepare` (of that call only) fills its
// settings folder first, as an earlier run of the program would have left it.
inline TitleForgeApp& app(const std::function<void(const std::filesystem::path& settings)>& prepare = {}) {
  static TitleForgeApp* started = [&prepare] {
    // A first start: nothing kept from an earlier run of the same test. One program per process: its
    // settings folder lasts as long.
    static kx::testing::ScopedSettingsRoot settings;
    if (prepare) prepare(settings.path());
    return start_program([] { return new TitleForgeApp; });
  }();
  return *started;
}

inline TitleViewAdapter* current_view() {
  return dynamic_cast<TitleViewAdapter*>(app().docManager()->GetCurrentView());
}

// Waits until the view has shown a picture.
inline bool wait_for_picture(TitleViewAdapter* view, int before, int ms = 20000) {
  for (int waited = 0; waited < ms; waited += 100) {
    pump(100);
    if (view->canvas() != nullptr && view->canvas()->presents() > before) {
      pump(300);
      return true;
    }
  }
  return false;
}

// The stored fields of a record, as its file holds them. The image headers are left out: undo keeps a picture
// loaded where there was none, switched off.
inline std::vector<std::uint8_t> record_bytes(const title::TitleRecord& r) {
  title::TitleRecord fields = r;
  fields.texture = {};
  fields.backgroundImage = {};
  std::vector<std::uint8_t> out;
  title::encode_title_record(out, fields);
  return out;
}

// The picture as the X server shows it: the rendered rectangle of a root-window screenshot.
inline wxImage screenshot(const std::string& name, TitleCanvas* canvas) {
  canvas->Update();
  pump(200);
  const auto png = kx::testing::output_path(name);
  EXPECT_EQ(kx::testing::run({"import", "-window", "root", png.string()}).status, 0);
  wxImage shot(png.string(), wxBITMAP_TYPE_PNG);
  EXPECT_TRUE(shot.IsOk());
  RECT r{};
  bool fill = false;
  wxRect area = canvas->GetScreenRect();
  if (canvas->logic() != nullptr && canvas->logic()->PictureLayout(r, fill))
    area = wxRect(area.x + r.left, area.y + r.top, r.right - r.left, r.bottom - r.top);
  return shot.GetSubImage(area);
}

// Pixels that stand out from the black background.
inline int lit_pixels(const wxImage& image) {
  int lit = 0;
  const unsigned char* p = image.GetData();
  for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i)
    if (p[i * 3] + p[i * 3 + 1] + p[i * 3 + 2] > 150) ++lit;
  return lit;
}

inline int differing_pixels(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return a.GetWidth() * a.GetHeight();
  int n = 0;
  for (int i = 0, count = a.GetWidth() * a.GetHeight(); i < count; ++i)
    if (std::abs(a.GetData()[i * 3] - b.GetData()[i * 3]) + std::abs(a.GetData()[i * 3 + 1] - b.GetData()[i * 3 + 1]) +
            std::abs(a.GetData()[i * 3 + 2] - b.GetData()[i * 3 + 2]) >
        60)
      ++n;
  return n;
}

inline void send_command(int command) {
  wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(command));
  app().mainFrame()->GetEventHandler()->ProcessEvent(e);
}

// Types into an edit and confirms with Enter, as the keyboard would.
inline void type_and_enter(wxTextCtrl* edit, const wxString& text) {
  edit->SetFocus();
  edit->SetValue(text);
  wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
  enter.SetEventObject(edit);
  edit->GetEventHandler()->ProcessEvent(enter);
}

inline CTitleForgeDoc& current_doc() { return static_cast<TitleDocument*>(current_view()->GetDocument())->core(); }

// A titleforge process of its own, started on the test's display with a settings root and its error
// stream in a file, closed as a window manager closes a window.
class TitleForgeProcess {
 public:
  TitleForgeProcess(const std::filesystem::path& settings, const std::vector<std::string>& arguments,
                    const std::filesystem::path& errors) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("KX_SETTINGS_ROOT=", 0) != 0) env.emplace_back(*e);
    env.push_back("KX_SETTINGS_ROOT=" + settings.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{KX_BINARY_DIR "/editor/titleforge"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    display_ = XOpenDisplay(nullptr);
  }
  ~TitleForgeProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // The program's main window, once it is mapped.
  bool WaitForWindow(int ms = 20000) {
    for (int waited = 0; waited < ms && window_ == 0; waited += 100) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      window_ = find(DefaultRootWindow(display_));
    }
    if (window_ != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return window_ != 0;
  }
  // Asks the window to close (WM_DELETE_WINDOW) and waits for the process to end; false when it does not.
  bool Close(int ms = 15000) {
    if (window_ == 0) return false;
    kx::testing::ask_x_window_to_close(display_, window_);
    return Exited(ms);
  }
  bool Exited(int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        exitStatus_ = status;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  int exitStatus() const { return exitStatus_; }
  unsigned long window() const { return window_; }
  // The main window's place on the root window, and the screen's size.
  wxRect Geometry() {
    XWindowAttributes a{};
    int x = 0, y = 0;
    Window child = 0;
    if (window_ == 0 || XGetWindowAttributes(display_, window_, &a) == 0) return wxRect();
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return wxRect(x, y, a.width, a.height);
  }
  wxSize ScreenSize() const {
    return wxSize(DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_)));
  }

 private:
  Window find(Window w) {
    return kx::testing::find_x_window(
        display_,
        [](Display* d, Window at, const std::string& name) {
          XWindowAttributes a{};
          return name.find("ZINNIA 3D") != std::string::npos && XGetWindowAttributes(d, at, &a) != 0 &&
                 a.map_state == IsViewable && a.width > 300;
        },
        w);
  }

  pid_t pid_ = -1;
  Display* display_ = nullptr;
  Window window_ = 0;
  bool exited_ = false;
  int exitStatus_ = -1;
};

// Clicks into the title view of another titleforge program (the middle of its window, two thirds down),
// so that the keys typed next go to that view.
inline void click_into_view(const TitleForgeProcess& p, wxUIActionSimulator& input) {
  Display* d = XOpenDisplay(nullptr);
  int x = 0, y = 0;
  Window child = 0;
  XWindowAttributes a{};
  XGetWindowAttributes(d, p.window(), &a);
  XTranslateCoordinates(d, p.window(), DefaultRootWindow(d), a.width / 2, a.height * 2 / 3, &x, &y, &child);
  XCloseDisplay(d);
  input.MouseMove(x, y);
  pump(200);
  input.MouseClick();
  pump(300);
}

// The toolkit's own file chooser while one is shown, else nullptr.
inline GtkWidget* visible_file_chooser() {
  GtkWidget* chooser = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      chooser = GTK_WIDGET(w->data);
  g_list_free(windows);
  return chooser;
}

// Answers the platform's open dialog (a toolkit-native chooser, no window of ours): the file is chosen in
// the chooser, and once the chooser shows it selected, its Open button is pressed. A choice made while the
// chooser still reads its folder is lost without a word, so the file is named again until it shows; a
// chooser that never shows it is cancelled after 20 s, so the test fails rather than waits for ever.
class OpenDialogScript : public wxTimer {
 public:
  explicit OpenDialogScript(std::filesystem::path file) : file_(std::move(file)) { Start(kTickMs); }
  bool done() const { return done_; }
  bool chosen() const { return chosen_; }

  void Notify() override {
    GtkWidget* chooser = visible_file_chooser();
    if (chooser == nullptr) return;
    if (++ticks_ * kTickMs > 20000) {
      done_ = true;
      Stop();
      gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
      return;
    }
    gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    const bool ready = chosen != nullptr && file_ == chosen;
    g_free(chosen);
    if (!ready) {
      if (ticks_ % 10 == 1) gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), file_.c_str());
      return;
    }
    done_ = chosen_ = true;
    Stop();
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  }

 private:
  static constexpr int kTickMs = 20;
  std::filesystem::path file_;
  int ticks_ = 0;
  bool done_ = false;
  bool chosen_ = false;
};

// Reads every message box the toolkit shows (a GTK message dialog: the program's boxes through the real
// sink, and the toolkit's own) as the user sees its text, and answers it with OK.
class MessageBoxReader : public wxTimer {
 public:
  MessageBoxReader() { Start(20); }
  std::vector<std::string> texts;

  void Notify() override {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next) {
      if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
      gchar* text = nullptr;
      g_object_get(G_OBJECT(w->data), "text", &text, nullptr);
      texts.emplace_back(text != nullptr ? text : "");
      g_free(text);
      gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
    }
    g_list_free(windows);
  }
};

// The program as if installed at `executable`: its presets are the "Presets" folder beside it.
class ProgramAt : public TitleForgeApp {
 public:
  explicit ProgramAt(std::filesystem::path executable) : executable_(std::move(executable)) {}
  std::string ExecutablePath() override { return executable_.string(); }

 private:
  std::filesystem::path executable_;
};

inline std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace editor::wxui::gui
