// The library's windows in a running toolkit: splash, sibling menu, about box and agreement.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/recording_window_system.h"
#include "platform/win/module_services.h"
#include "platform/win/win_records.h"
#include "shell/shellcfg/core/sibling_menu_layout.h"
#include "shell/shellcfg/impl/splash_clock.h"
#include "shell/shellcfg/shellcfg_api.h"
#include "shell/shellcfg/tests/shellcfg_gui_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace shellcfg::testing;

// A clock that moves only when the test changes `now`, so the splash's five seconds pass without
// waiting for them.
class FakeClock : public shellcfg::SplashClock {
 public:
  std::int64_t now = 1000;
  std::int64_t now_ms() override { return now; }
};

// The windows are real wx windows on the screen, while message boxes go to the recorder, where
// they cannot block a test and can be counted.
class ShellcfgWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_wx_app();
    platform::win::set_window_system(&boxes_);
  }
  void TearDown() override { platform::win::set_window_system(nullptr); }
  platform::win::RecordingWindowSystem boxes_;
};

TEST_F(ShellcfgWindows, SplashClosesAfterFiveSecondsOfTheClock) {
  FakeClock clock;
  shellcfg::set_splash_clock(&clock);
  const RECT area{100, 100, 700, 500};
  HWND w = klcDispLogo(KX_THIS_MODULE, &area);
  ASSERT_NE(w, nullptr);
  auto* frame = static_cast<wxWindow*>(w);
  pump(300);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->GetSize(), wxSize(482, 290));  // the library's picture and its border
  // The splash is centred in the area, which is 600 by 400 from (100, 100): 100 + (600 - 482) / 2
  // = 159 and 100 + (400 - 290) / 2 = 155.
  EXPECT_EQ(frame->GetPosition(), wxPoint(159, 155));
  EXPECT_TRUE(capture(frame, kx::testing::output_path("splash.png")));
  EXPECT_EQ(LogoWndProc(w, kWmSysCommand, 0xF140, 0), 1);  // the screen saver waits

  EXPECT_EQ(klcDispLogo(KX_THIS_MODULE, &area), nullptr);  // one at a time
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Insufficient memory or system resources low,");

  // The splash opened at 1000 and must still stand at 5999, then close at 6000. The pumps only
  // give the window a chance to look at the clock; their real time does not count.
  clock.now += 4999;
  pump(300);
  EXPECT_EQ(shellcfg::current_splash(), w);
  clock.now += 1;
  pump(400);
  EXPECT_EQ(shellcfg::current_splash(), nullptr);

  // The host's own picture beside its executable: a 24-bit top-down file is used as it is ...
  const fs::path own = fs::path(platform::win::module_directory(nullptr)) / "initscrn.bmp";
  {
    std::vector<std::uint8_t> bmp;
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    ih.biWidth = 200;
    // A negative height marks the rows as stored from the top down.
    ih.biHeight = -100;
    ih.biBitCount = 24;
    // The pixels follow the file header of 14 bytes and the info header of 40. A row takes 200 * 3
    // = 600 bytes, already a multiple of four, so it needs no padding.
    fh.bfOffBits = 54;
    fh.bfSize = 54 + 600 * 100;
    platform::win::encode(bmp, fh);
    platform::win::encode(bmp, ih);
    // The bytes are blue, green, red. Red is twice the row number, 0 at the top and 198 at the
    // bottom, so a picture drawn upside down can be told in the capture.
    for (int i = 0; i < 100 * 200; ++i) bmp.insert(bmp.end(), {40, 160, static_cast<std::uint8_t>(i / 200 * 2)});
    std::ofstream(own, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }
  w = klcDispLogo(KX_THIS_MODULE, &area);
  ASSERT_NE(w, nullptr);
  // The picture's 200 by 100 plus a border of one pixel on each side.
  EXPECT_EQ(static_cast<wxWindow*>(w)->GetSize(), wxSize(202, 102));
  pump(200);
  EXPECT_TRUE(capture(static_cast<wxWindow*>(w), kx::testing::output_path("own_splash.png")));
  clock.now += 5000;
  pump(400);
  EXPECT_EQ(shellcfg::current_splash(), nullptr);

  // ... and a cut one falls back silently to the library's picture.
  fs::resize_file(own, 1000);
  w = klcDispLogo(KX_THIS_MODULE, &area);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(static_cast<wxWindow*>(w)->GetSize(), wxSize(482, 290));
  // The picture lies beside the test's own executable, where later splashes would pick it up.
  fs::remove(own);
  clock.now += 5000;
  pump(400);
  EXPECT_EQ(shellcfg::current_splash(), nullptr);
  // The one box is still that of the refused second splash, so the fallback showed none.
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  // The clock is a local variable, so the library must drop its pointer before the test returns.
  shellcfg::set_splash_clock(nullptr);
}

// Pumps events while it waits, up to 200 turns of 20 ms, so the application stays alive in the
// meantime. A missing file gives an empty string.
std::string wait_for_line(const fs::path& p) {
  for (int i = 0; i < 200 && !fs::exists(p); ++i) pump(20);
  pump(100);
  std::ifstream in(p);
  std::string s;
  std::getline(in, s);
  return s;
}

TEST_F(ShellcfgWindows, SwitchMenuListsStartsAndRaisesPrograms) {
  kx::testing::ScopedSettingsRoot settings("menu-root");
  const fs::path root = settings.path();
  const fs::path dir = root / "Program Files" / "Paint Shop";
  fs::create_directories(dir);
  const fs::path program = dir / "paint shop";
  std::ofstream(program) << "#!/bin/sh\npwd > started.txt\n";
  fs::permissions(program, fs::perms::owner_all);
  const fs::path viewer = root / "viewer";
  std::ofstream(viewer) << "#!/bin/sh\ntouch " << (root / "viewer-started").string() << "\n";
  fs::permissions(viewer, fs::perms::owner_all);
  {
    std::ofstream ini(root / "kestrix32.ini");
    // The fields after the name are the program's path and its window class. @Note does not appear
    // in the menu, and neither does the entry whose file is missing. Sharing a path is no reason
    // to be left out: Animator and Viewer below share one and are both listed.
    ini << "[IAC_F]\n"
        << "Paint Shop=" << program.string() << "|PaintClass|x|y\n"
        << "@Note=" << program.string() << "|N|x|y\n"
        << "Self=" << program.string() << "|shellcfgtesthost|x|y\n"
        << "#Viewer=" << viewer.string() << "|shellcfg_gui_tests|x|y\n"
        << "Missing=" << (root / "nothing").string() << "|M|x|y\n";
    std::ofstream old(root / "kestrix.ini");
    // The older list has its own section name and separates fields by semicolons. Its entries join
    // those of the newer list, and a name already present is dropped without regard to case.
    old << "[IAC]\nAnimator=" << viewer.string() << ";AnimClass;x\npaint shop=" << viewer.string() << ";P;x\n";
  }
  // The Self entry spells this class in small letters, so the match that hides the host from its
  // own menu must ignore case.
  wxTheApp->SetClassName("ShellcfgTestHost");

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Host", wxPoint(50, 50), wxSize(400, 200));
  auto* bar = new wxMenuBar;
  bar->Append(new wxMenu, "&File");
  frame->SetMenuBar(bar);
  frame->Show();
  pump(200);

  auto* popup = static_cast<wxMenu*>(klcAppendPalsMenu(KX_THIS_MODULE, frame, static_cast<wxObject*>(bar)));
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 2u);
  EXPECT_EQ(bar->GetMenuLabel(1), "&Switch");
  std::vector<std::string> labels;
  // The labels must come out sorted by name and numbered from 1, with the # of Viewer removed.
  for (wxMenuItem* item : popup->GetMenuItems()) {
    labels.push_back(item->GetItemLabel().utf8_string());
    // The library's numbers start at 60000, too large for wx menu ids, which must fit a signed
    // 16-bit value; so the items carry mapped ids.
    EXPECT_LT(item->GetId(), 0x7FFF);
  }
  // "Self" names this host's class; "paint shop" of kestrix.ini is listed already.
  EXPECT_EQ(labels, (std::vector<std::string>{"&1 Animator", "&2 Paint Shop", "&3 Viewer"}));
  EXPECT_EQ(popup->GetHelpString(popup->FindItemByPosition(1)->GetId()), "Run the Paint Shop program.");
  // The answer holds 2, "execute this item", in the high word and the zero-based position in the
  // low word: key 2 picks position 1. Key 4 has no item and gives 0.
  EXPECT_EQ(cfgDrawMenuHookProc(frame, kWmMenuChar, '2', reinterpret_cast<std::intptr_t>(popup)), 0x00020001);
  EXPECT_EQ(cfgDrawMenuHookProc(frame, kWmMenuChar, '4', reinterpret_cast<std::intptr_t>(popup)), 0);
  EXPECT_TRUE(capture(frame, kx::testing::output_path("host_with_menu.png")));
  frame->CreateStatusBar();
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, popup);
  frame->GetEventHandler()->ProcessEvent(open);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Run other Clipworks programs.");

  // Choosing "Paint Shop" starts it from its own folder (whose path has blanks).
  wxCommandEvent choose(wxEVT_MENU, shellcfg::to_toolkit_id(60001));
  frame->GetEventHandler()->ProcessEvent(choose);
  EXPECT_EQ(wait_for_line(dir / "started.txt"), dir.string());
  EXPECT_TRUE(boxes_.boxes.empty());

  // The single-instance viewer's window class is this program's own window: it is raised, not started.
  EXPECT_EQ(klcPalsExec(KX_THIS_MODULE, 60002), kFalse);
  // Gives a viewer started by mistake time to leave its marker before the check.
  pump(300);
  EXPECT_FALSE(fs::exists(root / "viewer-started"));
  EXPECT_EQ(klcPalsExec(KX_THIS_MODULE, 60003), kFalse);  // past the entries
  EXPECT_TRUE(boxes_.boxes.empty());

  // A second host gets the same entries without reading the lists again.
  auto* menu = new wxMenu;
  // This time the host passes a plain menu instead of a menu bar, and the list is added to it as a
  // submenu.
  auto* popup2 = static_cast<wxMenu*>(klcAppendPalsMenu(KX_THIS_MODULE, frame, static_cast<wxObject*>(menu)));
  ASSERT_NE(popup2, nullptr);
  EXPECT_EQ(popup2->GetMenuItemCount(), 3u);
  EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "&Switch");

  // Colour change with a menu-less host: its answer is clamped to ten menus.
  auto* bare = new wxFrame(nullptr, wxID_ANY, "Bare");
  void* bogus = reinterpret_cast<void*>(0x10);  // past the tenth slot: never read
  bare->Bind(wxEventTypeTag<wxCommandEvent>(kShellcfgHostMenusEvent), [&](wxCommandEvent& e) {
    auto* req = static_cast<ShellcfgHostMenus*>(e.GetClientData());
    // Each slot names the same menu, and the count claims more than the slots hold. The rebuild
    // may therefore reach one menu several times and must still leave a single submenu.
    for (auto& m : req->menus) m = menu;
    req->count = 12;
    e.SetInt(1);
    (void)bogus;
  });
  menu->FindItemByPosition(0)->GetSubMenu()->Append(wxID_ANY, "marker");  // gone once rebuilt
  // The rebuild must replace the old submenu: the marker item disappears, three entries remain,
  // and no second Switch item is added.
  cfgDrawMenuHookProc(bare, kWmSysColorChange, 0, 0);
  ASSERT_NE(menu->FindItemByPosition(0)->GetSubMenu(), nullptr);
  EXPECT_EQ(menu->FindItemByPosition(0)->GetSubMenu()->GetMenuItemCount(), 3u);
  EXPECT_EQ(menu->GetMenuItemCount(), 1u);
  // This menu was never attached to a bar, so the test owns it. The frames are destroyed through
  // wx, which finishes that in the event loop, hence the pump.
  delete menu;
  bare->Destroy();
  frame->Destroy();
  pump(100);
}

// The hook the library puts on its host is taken off when the library unloads, so a later menu command
// never calls into code that is gone.
TEST_F(ShellcfgWindows, HookIsRemovedAtUnload) {
  kx::testing::ScopedSettingsRoot settings("unload-root");
  const fs::path root = settings.path();
  const fs::path tool = root / "tool";
  std::ofstream(tool) << "#!/bin/sh\nexit 0\n";
  fs::permissions(tool, fs::perms::owner_all);
  std::ofstream(root / "kestrix32.ini") << "[IAC_F]\nTool=" << tool.string() << "|ToolClass|x|y\n";

  HMODULE library = platform::win::LoadLibraryA(KX_SHELLCFG_LIBRARY);
  ASSERT_NE(library, nullptr);
  // Bound by ordinal so that the call runs in the loaded library, the one unloaded below, and not
  // in a copy linked into this program.
  auto append = reinterpret_cast<decltype(&klcAppendPalsMenu)>(platform::win::GetProcAddressOrdinal(library, 5));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Unload host");
  auto* bar = new wxMenuBar;
  frame->SetMenuBar(bar);
  auto* popup = static_cast<wxMenu*>(append(KX_THIS_MODULE, frame, static_cast<wxObject*>(bar)));
  ASSERT_NE(popup, nullptr);
  const int id = popup->FindItemByPosition(0)->GetId();
  wxCommandEvent before(wxEVT_MENU, id);
  // ProcessEvent returns true only if a handler took the event, which tells whether the library's
  // hook is in place.
  EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(before));  // the library starts the tool

  EXPECT_TRUE(platform::win::FreeLibrary(library));
  wxCommandEvent after(wxEVT_MENU, id);
  EXPECT_FALSE(frame->GetEventHandler()->ProcessEvent(after));  // nobody answers any more
  frame->Destroy();
  pump(100);
}

TEST_F(ShellcfgWindows, AboutBoxShowsTheHostsProductInformation) {
  std::string caption, version, legal, web;
  // The watcher must be set before the box opens, because klcAboutPals returns only when the
  // dialog has ended. The texts are copied out here, as the dialog's controls are not available
  // afterwards.
  when_dialog_shows([&](wxDialog* d) {
    pump(200);
    caption = d->GetTitle().utf8_string();
    version = d->FindWindow(30)->GetLabel().utf8_string();
    legal = d->FindWindow(34)->GetLabel().utf8_string();
    web = d->FindWindow(40)->GetLabel().utf8_string();
    // Each font's em is the height its string's points give on this screen (6 for the warning, 8 for the
    // others, in whole pixels), not a line of that height.
    const int ppi = wxGetDisplayPPI().y;
    auto em_pixels = [&](int id) { return d->FindWindow(id)->GetFont().GetFractionalPointSize() * ppi / 72; };
    // The right side is an integer division, which gives the whole pixels: at 96 dots per inch, 6
    // * 96 / 72 = 8, and 8 points give 10.
    EXPECT_DOUBLE_EQ(em_pixels(32), 6 * ppi / 72);
    for (int id : {30, 40, 100}) EXPECT_DOUBLE_EQ(em_pixels(id), 8 * ppi / 72) << id;
    // The warning and the web line keep the credits' margin on the left and the dialog's on the right.
    const int margin = d->FindWindow(100)->GetPosition().x;
    EXPECT_GE(margin, 8);
    for (int id : {32, 40}) {
      const wxRect r = d->FindWindow(id)->GetRect();
      EXPECT_EQ(r.x, margin) << id;
      EXPECT_LE(r.GetRight(), d->GetClientSize().x - margin) << id;
    }
    capture(d, kx::testing::output_path("about.png"));
    d->EndModal(wxID_OK);
  });
  EXPECT_EQ(klcAboutPals(KX_THIS_MODULE, nullptr), kTrue);
  EXPECT_EQ(caption, "Clipworks Test Host");  // the description alone
  EXPECT_EQ(version, "Clipworks Test Host, Version 3.10.042");
  EXPECT_EQ(legal, "Copyright 2026 Kestrix Software");
  EXPECT_NE(web.find("Clipworks Test Host"), std::string::npos);
}

TEST_F(ShellcfgWindows, AgreementShowsTheDocumentAndAnswers) {
  // Runs the dialog once for each button, 1 for Agree and 2 for Cancel; the dialog must answer
  // with the number of the button pressed.
  for (int button : {1, 2}) {
    std::string caption, body;
    bool bold_title = false;
    when_dialog_shows([&](wxDialog* d) {
      pump(200);
      caption = d->GetTitle().utf8_string();
      auto* text = dynamic_cast<wxTextCtrl*>(d->FindWindow(36));
      ASSERT_NE(text, nullptr);
      body = text->GetValue().utf8_string();
      wxTextAttr attr;
      // Position 2 lies inside the title line, so its style shows whether the document's
      // formatting was applied.
      if (text->GetStyle(2, attr)) bold_title = attr.GetFontWeight() == wxFONTWEIGHT_BOLD;
      capture(d, kx::testing::output_path("agreement" + std::to_string(button) + ".png"));
      wxCommandEvent click(wxEVT_BUTTON, button);
      // The click goes straight to the button's handler, so no mouse or keyboard focus is needed.
      d->FindWindow(button)->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(AgreementDlgProc(nullptr, kShellcfgRunDialog, 0, 0), button);
    EXPECT_EQ(caption, "Clipworks");
    EXPECT_EQ(body.rfind("CLIPWORKS SOFTWARE LICENSE AGREEMENT\n", 0), 0u) << body.substr(0, 80);
    EXPECT_NE(body.find("By choosing Agree you accept"), std::string::npos);
    EXPECT_NE(body.find("choose Cancel and do not install"), std::string::npos);
    // A backslash in the text would mean that a formatting code of the document was shown instead
    // of being carried out.
    EXPECT_EQ(body.find('\\'), std::string::npos);
    EXPECT_TRUE(bold_title);
  }
}

}  // namespace
