// The about boxes on a display: picture, texts and buttons, and lm_about's owner rule.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/testing/test_support.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/recording_window_system.h"
#include "platform/win/module_services.h"
#include "shell/about/impl/about_api.h"
#include "shell/shellcfg/tests/shellcfg_gui_fixture.h"

namespace {

using namespace shellcfg::testing;

// Values copied out while the dialog is open, since it is gone once ShowAboutBox returns; parent
// is only compared.
struct Shown {
  std::string title, ok, web;
  wxSize picture;
  wxWindow* parent = nullptr;
};

// Runs one box from loading the library to closing the dialog. InitAboutDll has ordinal 2 in both
// libraries, while ShowAboutBox differs (5 or 6), so the caller passes it.
Shown show_box(const char* library, std::uint32_t show_ordinal, HWND owner, const std::string& png) {
  HMODULE m = platform::win::LoadLibraryA(library);
  EXPECT_NE(m, nullptr);
  auto init = reinterpret_cast<decltype(&InitAboutDll)>(platform::win::GetProcAddressOrdinal(m, 2));
  auto show = reinterpret_cast<decltype(&ShowAboutBox)>(platform::win::GetProcAddressOrdinal(m, show_ordinal));
  EXPECT_EQ(init(), 1);
  Shown s;
  // Registered before show(), which blocks in the modal loop until this callback ends the dialog.
  when_dialog_shows([&](wxDialog* d) {
    pump(300);
    s.title = d->GetTitle().utf8_string();
    // The numbers 1, 1002 and 1000 are kIdOk, kIdWeb and kIdPicture of the box and must change
    // with them.
    s.ok = d->FindWindow(1)->GetLabel().utf8_string();
    s.web = d->FindWindow(1002)->GetLabel().utf8_string();
    s.picture = d->FindWindow(1000)->GetSize();
    s.parent = d->GetParent();
    capture(d, kx::testing::output_path(png));
    d->EndModal(1);
  });
  show(owner);
  return s;
}

TEST(AboutBoxWindows, AboutShowsPictureTextsAndButtons) {
  ensure_wx_app();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(10, 10), wxSize(600, 400));
  frame->Show();
  pump(200);
  const Shown s = show_box(KX_ABOUT_LIBRARY, 5, frame, "about.png");
  EXPECT_EQ(s.title, "ZINNIA 3D");
  EXPECT_EQ(s.ok, "OK");
  EXPECT_EQ(s.web, "ZINNIA 3D Web Site");
  // The layout makes the static exactly as wide as the picture, so this is the GIF's own width.
  EXPECT_EQ(s.picture.x, 460);
  EXPECT_GT(s.picture.y, 90 + 40);  // the picture and the texts below it
  EXPECT_EQ(s.parent, frame);
  frame->Destroy();
  pump(100);
}

// The French web-site text is longer than the button slot: the button grows into the empty middle slot.
TEST(AboutBoxWindows, FrenchWebButtonHoldsItsWholeText) {
  // The dialog looks its texts up while it is built, so the language is set before show() and
  // cleared only after it returns.
  setenv("KX_UI_LANGUAGE", "fr", 1);
  ensure_wx_app();
  HMODULE m = platform::win::LoadLibraryA(KX_ABOUT_LIBRARY);
  ASSERT_NE(m, nullptr);
  auto init = reinterpret_cast<decltype(&InitAboutDll)>(platform::win::GetProcAddressOrdinal(m, 2));
  auto show = reinterpret_cast<decltype(&ShowAboutBox)>(platform::win::GetProcAddressOrdinal(m, 5));
  ASSERT_EQ(init(), 1);
  std::string label;
  wxRect web, ok;
  wxSize needed, client;
  when_dialog_shows([&](wxDialog* d) {
    pump(300);
    wxWindow* w = d->FindWindow(1002);
    label = w->GetLabel().utf8_string();
    web = w->GetRect();
    // The size the button would take for its whole label, compared below with the width it got.
    needed = w->GetBestSize();
    ok = d->FindWindow(1)->GetRect();
    client = d->GetClientSize();
    capture(d, kx::testing::output_path("about_fr.png"));
    d->EndModal(1);
  });
  // About leaves a null owner null, so this box has no parent.
  show(nullptr);
  unsetenv("KX_UI_LANGUAGE");
  EXPECT_EQ(label, "Site web de ZINNIA 3D");
  EXPECT_GE(web.width, needed.x);
  EXPECT_LE(web.GetRight(), client.x);
  EXPECT_GT(web.x, ok.GetRight());  // the buttons do not overlap
}

// Uses lm_about's ordinal 6 and passes no owner; the title and the button text also show that this
// library brings its own strings.
TEST(AboutBoxWindows, LmAboutTakesTheActiveWindowForNoOwner) {
  ensure_wx_app();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Sibling", wxPoint(10, 10), wxSize(600, 400));
  frame->Show();
  frame->Raise();
  frame->SetFocus();
  pump(300);
  // The owner rule reads the active window, so without focus on the frame there is nothing to
  // compare, and the test is skipped.
  if (wxGetActiveWindow() != frame) GTEST_SKIP() << "this display gives no window the focus";
  const Shown s = show_box(KX_LM_ABOUT_LIBRARY, 6, nullptr, "lm_about.png");
  EXPECT_EQ(s.title, "ZINNIA Lumen");
  EXPECT_EQ(s.web, "ZINNIA Lumen Web Site");
  EXPECT_EQ(s.parent, frame);  // no owner given: the active window
  frame->Destroy();
  pump(100);
}

// Follows a click through open_page to its message. A local page and a web address both go to
// xdg-open, so the outcome does not depend on which target is chosen.
TEST(AboutBoxWindows, WebButtonWithoutABrowserSaysSo) {
  ensure_wx_app();
  HMODULE m = platform::win::LoadLibraryA(KX_ABOUT_LIBRARY);
  auto init = reinterpret_cast<decltype(&InitAboutDll)>(platform::win::GetProcAddressOrdinal(m, 2));
  auto show = reinterpret_cast<decltype(&ShowAboutBox)>(platform::win::GetProcAddressOrdinal(m, 5));
  ASSERT_EQ(init(), 1);
  platform::win::RecordingWindowSystem boxes;
  // Messages are now recorded in a local object, so it has to be taken out again before the test
  // returns.
  platform::win::set_window_system(&boxes);
  // Copied into a string because the setenv below may invalidate what getenv returned.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);  // no opener anywhere
  wxWindow* dialog = nullptr;
  when_dialog_shows([&](wxDialog* d) {
    dialog = d;
    wxCommandEvent click(wxEVT_BUTTON, 1002);
    // The command event climbs from the button to the dialog's handler, and the call returns only
    // when that is done, so the message is recorded before EndModal.
    d->FindWindow(1002)->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(d->IsShown());  // the box stays open
    d->EndModal(1);
  });
  show(nullptr);
  setenv("PATH", path.c_str(), 1);
  platform::win::set_window_system(nullptr);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Unable to open the web page. Possibly because the browser is missing or damaged.");
  EXPECT_EQ(boxes.boxes[0].caption, "ZINNIA 3D");
  // The message must belong to the about box itself; the pointer is only compared, as the dialog
  // is gone by now.
  EXPECT_EQ(boxes.boxes[0].owner, static_cast<HWND>(dialog));
}

}  // namespace
