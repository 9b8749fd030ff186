// shellhost: an outside host program that loads libshellcfg.so as the product family's programs do and
// drives it through its ordinals, so tests see the library from a host's side.
//   shellhost [--library path] info                  what klcGetInfo and klcGetVERSIONINFO return
//   shellhost [--library path] menu [--exec N]       the Switch menu on a frame; N chooses item N (1-based)
//   shellhost [--library path] splash                a splash over the screen, until it closes itself
//   shellhost [--library path] about|agreement [MS]  the dialog, closed after MS milliseconds (1000)
//   shellhost --help
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/win/module_services.h"
#include "shell/shellcfg/shellcfg_api.h"

namespace {

// Takes the command line apart, loads one shared library, fills a table of function pointers by
// ordinal and runs a single mode against it. The info mode only calls and prints, so it finishes
// before the window toolkit starts. The other modes run inside HostApp: main() starts the toolkit,
// OnInit does the mode's work and its result decides whether the main loop runs at all. The
// windows are closed by a timer or by themselves, and what they held goes to standard output as
// text.
constexpr const char* kUsage =
    "usage: shellhost [--library FILE] info\n"
    "       shellhost [--library FILE] menu [--exec N]\n"
    "       shellhost [--library FILE] splash\n"
    "       shellhost [--library FILE] about [MS]\n"
    "       shellhost [--library FILE] agreement [MS]\n"
    "       shellhost --help\n"
    "\n"
    "Loads the shell library (--library FILE: that one instead of the installed or built libshellcfg.so)\n"
    "and shows what it gives a host program:\n"
    "  info       the product information and interface font it reads from shellhost's version block\n"
    "  menu       a window with the Switch menu of the other installed programs, its items and their\n"
    "             hints; --exec N chooses item N (from 1) as a click would, a number without an\n"
    "             item is refused (status 1); the window closes after half a second\n"
    "  splash     the splash picture over the screen, until it closes itself after five seconds\n"
    "  about      the about box, closed after MS milliseconds (1000) unless OK, Enter or Escape closes\n"
    "             it first; its texts are printed\n"
    "  agreement  the licence agreement, closed after MS milliseconds (1000) unless Agree (Alt+A),\n"
    "             Cancel or Escape ends it first (Return, in the document, accepts nothing); prints the\n"
    "             button that ended it\n";

// Digits only, at most nine of them, so the largest value is 999999999 and the later atoi and atol
// calls cannot overflow. "0" passes here; run_menu refuses it as an item number.
bool is_count(const std::string& s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The words after the options name one of the modes of the usage, with its arguments.
bool known_mode(const std::vector<std::string>& args) {
  // Must come first, since the next line reads args[0].
  if (args.empty()) return false;
  const std::string& mode = args[0];
  if (mode == "info" || mode == "splash") return args.size() == 1;
  if (mode == "menu") return args.size() == 1 || (args.size() == 3 && args[1] == "--exec" && is_count(args[2]));
  if (mode == "about" || mode == "agreement") return args.size() == 1 || (args.size() == 2 && is_count(args[1]));
  return false;
}

// The types are taken from the declarations in the API header, so calls through the table are
// checked against the same signatures. Each pointer stays null until bind() sets it. HostApp keeps
// a copy, which remains usable because main() never unloads the module.
struct Library {
  decltype(&klcGetInfo) get_info = nullptr;
  decltype(&klcGetVERSIONINFO) get_version = nullptr;
  decltype(&klcAppendPalsMenu) append_menu = nullptr;
  decltype(&klcPalsExec) exec = nullptr;
  decltype(&klcDispLogo) show_logo = nullptr;
  decltype(&klcAboutPals) about = nullptr;
  decltype(&klcGetHint) hint = nullptr;
  decltype(&AgreementDlgProc) agreement = nullptr;
};

// F is deduced from the table's field, and the cast takes whatever address the ordinal gives. The
// compiler cannot notice an ordinal paired with the wrong field, so the pairs in main() must agree
// with the library's export numbers.
template <typename F>
void bind(HMODULE m, std::uint32_t ordinal, F& f) {
  f = reinterpret_cast<F>(platform::win::GetProcAddressOrdinal(m, ordinal));
}

std::string hex(const std::uint8_t* p, std::size_t n) {
  std::string s;
  // Two hex digits and the terminating zero; byte 10 becomes "0a", so the output always has two
  // characters per byte.
  char b[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

// Every buffer starts zeroed, so bytes the library leaves alone print as zeros and two runs can be
// compared. The font and the record are printed at full buffer size, with the returned number
// beside them rather than used to cut them.
int print_info(const Library& lib) {
  char section[64] = {};
  const LONG section_length = lib.get_info(KX_THIS_MODULE, 100, section);
  std::printf("section %d %s\n", section_length, section);
  std::uint8_t font[60] = {};
  const LONG font_length = lib.get_info(KX_THIS_MODULE, 200, font);
  std::printf("font %d %s\n", font_length, hex(font, sizeof font).c_str());
  std::uint8_t record[440] = {};
  const LONG record_result = lib.get_info(KX_THIS_MODULE, 800, record);
  std::printf("record %d %s\n", record_result, hex(record, sizeof record).c_str());
  char text[260] = {};
  const DWORD text_length = lib.get_version(KX_THIS_MODULE, "FileDescription", text, 1, 1);
  std::printf("FileDescription %u %s\n", text_length, text);
  std::int32_t id = 0;
  lib.get_version(KX_THIS_MODULE, "ProductID", &id, 2, 1);
  std::printf("ProductID %d\n", id);
  return 0;
}

// Prints the labels of a dialog's controls, then closes it.
void print_and_close(wxDialog* d) {
  std::printf("title %s\n", d->GetTitle().utf8_string().c_str());
  for (wxWindow* child : d->GetChildren()) {
    // A text control keeps its content as its value, not its label, so it is asked differently
    // from the other controls.
    std::string label;
    if (auto* t = dynamic_cast<wxTextCtrl*>(child)) label = t->GetValue().utf8_string();
    else label = child->GetLabel().utf8_string();
    // Line breaks become spaces, which keeps each control on one line of output.
    for (char& c : label)
      if (c == '\n') c = ' ';
    std::printf("control %d %s\n", child->GetId(), label.c_str());
  }
  std::fflush(stdout);
  // Makes the dialog's modal loop end with 2. The library's call then returns to run_dialog, which
  // prints what the library made of it.
  d->EndModal(2);
}

class HostApp : public wxApp {
 public:
  HostApp(Library lib, std::vector<std::string> args) : lib_(lib), args_(std::move(args)) {}

  bool OnInit() override {
    // The base class's OnInit is not called: it would parse the command line itself and stumble
    // over words main() has already dealt with.
    SetClassName("KestrixShellHost");
    const std::string mode = args_.empty() ? "" : args_[0];
    if (mode == "menu") return run_menu();
    if (mode == "splash") return run_splash();
    return run_dialog(mode);  // main() let through only the modes it knows
  }
  int OnExit() override { return 0; }
  int refused_status() const { return status_; }

 private:
  bool run_menu() {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Shell Host", wxPoint(40, 40), wxSize(480, 240));
    auto* bar = new wxMenuBar;
    bar->Append(new wxMenu, "&File");
    frame->SetMenuBar(bar);
    frame->Show();
    auto* popup = static_cast<wxMenu*>(lib_.append_menu(KX_THIS_MODULE, frame, static_cast<wxObject*>(bar)));
    const bool exec = args_.size() >= 3 && args_[1] == "--exec";
    // Without --exec, having no menu is an ordinary answer and start-up succeeds. With it there
    // are no items to choose from, so the request is refused with a count of 0.
    if (popup == nullptr) {
      std::printf("menu none\n");
      frame->Destroy();
      return !exec || refuse_item(0);
    }
    std::printf("menubar");
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) std::printf(" [%s]", bar->GetMenuLabel(i).utf8_string().c_str());
    std::printf("\n");
    // Hints are asked for by position, not by the item's own id: the first item asks for 60000,
    // the third for 60002.
    int index = 0;
    for (wxMenuItem* item : popup->GetMenuItems()) {
      char hint[260] = {};
      lib_.hint(60000u + static_cast<unsigned>(index++), 0, hint, sizeof hint);
      std::printf("item %s | %s\n", item->GetItemLabel().utf8_string().c_str(), hint);
    }
    std::fflush(stdout);
    if (exec) {
      const long n = std::atol(args_[2].c_str());
      const size_t count = popup->GetMenuItemCount();
      // With three items, 1 to 3 pass while 0 and 4 are refused. Testing n < 1 first keeps the
      // conversion to an unsigned type meaningful.
      if (n < 1 || static_cast<size_t>(n) > count) {
        frame->Destroy();
        return refuse_item(count);
      }
      // The host routes the chosen command through the menu, as a click would.
      wxCommandEvent choose(wxEVT_MENU, popup->FindItemByPosition(static_cast<size_t>(n - 1))->GetId());
      // ProcessEvent runs the handler before it returns, so the command has been carried out by
      // the time the closing timer is started.
      frame->GetEventHandler()->ProcessEvent(choose);
    }
    // Destroying the last top-level window also ends the main loop, which is how this mode
    // finishes.
    timer_.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) { frame->Destroy(); });
    timer_.StartOnce(500);
    return true;
  }

  // --exec named a number the menu has no item for: said, and the start-up refused.
  bool refuse_item(size_t count) {
    std::fprintf(stderr, "shellhost: --exec %s: the Switch menu has no such item (it has %zu item%s)\n",
                 args_[2].c_str(), count, count == 1 ? "" : "s");
    // Returning false from OnInit carries no number, so the status is left here for main() to
    // fetch through refused_status().
    status_ = 1;
    return false;
  }

  bool run_splash() {
    const wxRect s = wxDisplay(0u).GetGeometry();
    // Right and bottom are one past the last pixel: a 1920 x 1080 screen at the origin gives {0,
    // 0, 1920, 1080}.
    const RECT area{s.x, s.y, s.x + s.width, s.y + s.height};
    // Taken before the call, so the printed time includes the making of the splash.
    const auto start = std::chrono::steady_clock::now();
    HWND splash = lib_.show_logo(KX_THIS_MODULE, &area);
    if (splash == nullptr) {
      std::printf("splash none\n");
      return false;
    }
    // The start time is captured by value because run_splash has returned long before the window
    // goes. Skip() lets the toolkit's own handling of the event continue.
    static_cast<wxWindow*>(splash)->Bind(wxEVT_DESTROY, [start](wxWindowDestroyEvent& e) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      std::printf("splash closed %lld\n", static_cast<long long>(ms.count()));
      std::fflush(stdout);
      e.Skip();
    });
    return true;
  }

  // The library's call blocks in the dialog's own modal loop, so the timer has to be armed
  // beforehand; that inner loop delivers its event. The dialog is made inside the library, which
  // is why the handler looks for it among the top-level windows.
  bool run_dialog(const std::string& mode) {
    const int ms = args_.size() >= 2 ? std::atoi(args_[1].c_str()) : 1000;
    timer_.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsModal()) print_and_close(d);
    });
    timer_.StartOnce(ms);
    if (mode == "about") std::printf("result %d\n", lib_.about(KX_THIS_MODULE, nullptr));
    else std::printf("result %ld\n", static_cast<long>(lib_.agreement(nullptr, kShellcfgRunDialog, 0, 0)));
    std::fflush(stdout);
    // OnInit runs before the main loop exists, so a direct call would have nothing to end. Queued,
    // it takes effect once OnRun starts the loop.
    CallAfter([this] { ExitMainLoop(); });  // nothing left to run
    return true;
  }

  Library lib_;
  std::vector<std::string> args_;
  int status_ = -1;  // as the toolkit's own entry gives when the start-up refused
  wxTimer timer_;
};

// The installed host finds the installed library (lib/titleforge/ beside bin/); the built one, the build's.
std::string default_library() {
  const std::string exe = platform::win::executable_path();
  // For /opt/x/bin/shellhost this gives /opt/x/bin/../lib/titleforge/libshellcfg.so. Only the
  // file's existence decides between the two paths, not whether it loads.
  const std::string installed = exe.substr(0, exe.find_last_of('/') + 1) + "../lib/titleforge/libshellcfg.so";
  return ::access(installed.c_str(), F_OK) == 0 ? installed : KX_SHELLCFG_PATH;
}

}  // namespace

int main(int argc, char** argv) {
  std::string library = default_library();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    // Accepted anywhere among the words, the last one winning. As the final word with no file
    // after it, it stays in args and known_mode refuses it.
    if (std::strcmp(argv[i], "--library") == 0 && i + 1 < argc) library = argv[++i];
    else args.emplace_back(argv[i]);
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return std::fputs(kUsage, stdout), 0;
  if (!known_mode(args)) return std::fputs(kUsage, stderr), 2;
  HMODULE m = platform::win::LoadLibraryA(library.c_str());
  if (m == nullptr) {
    std::fprintf(stderr, "shellhost: %s\n", platform::win::last_module_error().c_str());
    return 1;
  }
  Library lib;
  bind(m, 3, lib.get_info);
  bind(m, 2, lib.get_version);
  bind(m, 5, lib.append_menu);
  bind(m, 7, lib.exec);
  bind(m, 8, lib.show_logo);
  bind(m, 10, lib.about);
  bind(m, 11, lib.hint);
  bind(m, 12, lib.agreement);
  // All eight are required whatever the mode, so a library lacking one is turned away before any
  // call is made.
  if (!lib.get_info || !lib.get_version || !lib.append_menu || !lib.exec || !lib.show_logo || !lib.about || !lib.hint ||
      !lib.agreement) {
    std::fprintf(stderr, "shellhost: an entry point is missing\n");
    return 1;
  }
  if (!args.empty() && args[0] == "info") return print_info(lib);
  // Has to precede wxEntryStart, which uses the application object already set. The toolkit owns
  // the object from here and deletes it in wxEntryCleanup, so the status is read before that.
  wxApp::SetInstance(new HostApp(lib, args));
  if (!wxEntryStart(argc, argv)) {
    // Said here, as the other hosts say it: the toolkit's own word would come in a box it cannot show.
    std::fprintf(stderr, "shellhost: no display (the window toolkit cannot start)\n");
    return 1;
  }
  auto* app = static_cast<HostApp*>(wxTheApp);
  int status = 0;
  if (app->CallOnInit()) {
    status = app->OnRun();
    app->OnExit();
  } else {
    status = app->refused_status();
  }
  wxEntryCleanup();
  return status;
}
