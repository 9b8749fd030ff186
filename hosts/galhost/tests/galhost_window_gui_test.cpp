// galhost's Treasure window driven as a user drives it, with galhost's own session in this process: a
// folder opened in the tree, a picture file dropped in from another program, an item dragged onto a
// folder, find, sort, an annotation typed, the window closed and opened again, and its settings kept
// for the next session. What the host heard is read from its output.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>
#include <X11/Xatom.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "gallery/galwin.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/tests/gui_session.h"
#include "hosts/galhost/galhost_session.h"
#include "hosts/galhost/tests/galhost_fixture.h"
#include "hosts/galhost/tests/galhost_window_fixture.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/testing/x11_windows.h"

namespace fs = std::filesystem;
using treasure::testing::drag;
using treasure::testing::pump;
using treasure::testing::pump_until;
using treasure::testing::TimedSteps;
using namespace galhost_window_test;

TEST_F(GalhostWindowGui, AUserBrowsesAddsDragsFindsSortsAndAnnotatesInTheHostsWindow) {
  const std::string red = (dir_ / "red.bmp").string(), green = (dir_ / "green.bmp").string(),
                    blue = (dir_ / "blue.bmp").string(), pebble = (dir_ / "pebble.bmp").string();
  write_bmp(red, 40, 30, 40, 40, 200);
  write_bmp(green, 40, 30, 40, 180, 40);
  write_bmp(blue, 40, 30, 200, 80, 40);
  write_bmp(pebble, 32, 24, 120, 120, 120);
  std::ostringstream out;
  DWORD handle = 0;
  {
    galhost::Session s(out);
    ASSERT_TRUE(run(s, "create Photos " + file_));
    ASSERT_TRUE(run(s, "mkdir Trips"));
    ASSERT_TRUE(run(s, "mkdir Archive"));
    ASSERT_TRUE(run(s, "add Trips sunset thumb=" + red + " annot=b"));
    ASSERT_TRUE(run(s, "add Trips forest thumb=" + green + " annot=c"));
    ASSERT_TRUE(run(s, "add Trips lake thumb=" + blue + " annot=a"));
    ASSERT_TRUE(run(s, "select Archive"));
    handle = GetCurrentGallery();
    ASSERT_NE(handle, 0u);
    wxFrame* frame = nullptr;
    std::string description;
    window_with(
        s, out, "window 0 0 780 540 220",
        {[&] {
           frame = treasure_frame();
           ASSERT_NE(frame, nullptr);
           ASSERT_TRUE(frame->IsShown());
           click(tree_point(frame, "Trips"));  // the folder opens in the item pane
           EXPECT_EQ(GenerateFolderPath2(GetCurrentFolder(handle)), "\\Trips");
           if (kx::testing::have_program("import"))
             kx::testing::run({"import", "-window", "root", kx::testing::output_path("galhost_window.png").string()});
         },
         [&] {
           // A picture dragged in from a file manager: the host makes a file item of it.
           const wxRect pane = item_pane(frame)->GetScreenRect();
           const wxPoint at = pane.GetPosition() + wxPoint(pane.width / 2, pane.height - 60);
           std::atomic<bool> done = false;
           kx::testing::RunResult result;
           std::thread source([&] {
             result = kx::testing::run({KX_FILE_DRAG_SOURCE, std::to_string(at.x), std::to_string(at.y), pebble});
             done = true;
           });
           pump_until([&] { return done.load(); }, 20000);
           source.join();
           pump(300);
           EXPECT_EQ(result.status, 0) << result.output;
           ASSERT_EQ(item_names(handle, "Trips").size(), 4u);
           CKItem* added = FindFolderByPath(handle, "Trips")->GetItemArray()->back();
           EXPECT_EQ(added->GetItemName(), "pebble.bmp");
           EXPECT_EQ(added->GetItemType(), 0x2000u);
           description = added->GetDescription();
         },
         [&] {
           // The first item onto the folder Archive.
           const wxPoint item0 = item_pane(frame)->ClientToScreen(wxPoint(6 + 28, 7 + 12));
           drag(item0, tree_point(frame, "Archive"));
           EXPECT_EQ(item_names(handle, "Archive"), std::vector<std::string>{"sunset"});
           click(tree_point(frame, "Trips"));
         },
         [&] {
           // Find "LAKE", then the host's edit action on what was found.
           tool(frame, 3804);
           pump(300);
           wxDialog* find = dialog_with_id(3882);
           ASSERT_NE(find, nullptr);
           find->FindWindow(1152)->SetFocus();
           pump(100);
           wxUIActionSimulator().Text("LAKE");
           pump(300);
           EXPECT_TRUE(find->FindWindow(wxID_OK)->IsEnabled());
           press(find, wxID_OK);
           pump(200);
           press(find, wxID_CANCEL);
           pump(200);
           EXPECT_EQ(dialog_with_id(3882), nullptr);
           wxCommandEvent edit(wxEVT_MENU, treasure::ToolkitCommandId(32786));
           item_pane(frame)->GetEventHandler()->ProcessEvent(edit);
           pump(200);
         },
         [&] { frame->CallAfter([&] { tool(frame, 3805); }); },  // the sort dialog: modal, the next step runs inside it
         [&] {
           wxDialog* sort = dialog_with_id(3881);
           ASSERT_NE(sort, nullptr);
           auto* list = static_cast<wxVListBox*>(sort->FindWindow(1004));
           const int row = list->GetCharHeight() + 4;
           drag(list->ClientToScreen(wxPoint(30, 2 * row + row / 2)), list->ClientToScreen(wxPoint(30, 2)));
           press(sort, wxID_OK);
         },
         [&] {
           // Sorted by annotation: the dropped file has none.
           EXPECT_EQ(item_names(handle, "Trips"), (std::vector<std::string>{"pebble.bmp", "lake", "sunset", "forest"}));
           // The first run shows the editor view: the first row's annotation typed.
           wxWindow* annotation = item_pane(frame)->FindWindow(3861);
           ASSERT_NE(annotation, nullptr);
           ASSERT_TRUE(annotation->IsShown());
           click(annotation->GetScreenRect().GetPosition() + wxPoint(10, 8));
           wxUIActionSimulator().Text("shore");
           pump(200);
           click(tree_point(frame, "Trips"));  // the edit loses the focus: committed
           CKItem* first = FindFolderByPath(handle, "Trips")->GetItemArray()->front();
           first->TryLoadBB();
           EXPECT_EQ(first->GetAnnotation(), "shore");
           tool(frame, 3802);  // browse mode, kept for the next session
           pump(300);
           frame->Close();
         }});
    EXPECT_NE(description.find("File size: "), std::string::npos) << description;
    const std::string said = out.str();
    EXPECT_TRUE(has_line(said, "window shown")) << said;
    EXPECT_TRUE(has_line(said, "callback 0x400000 file=\"" + pebble + "\" folder=\"\\Trips\" answer=1")) << said;
    EXPECT_TRUE(has_line(said, "item-proc 0x10 name=\"lake\"")) << said;
    EXPECT_TRUE(has_line(said, "callback 0x400 keys=2,0,1")) << said;
    EXPECT_TRUE(has_line(said, "callback 0x8000")) << said;
    EXPECT_TRUE(has_line(said, "window closed")) << said;

    // Closed, not gone: the same window comes back.
    window_with(s, out, "window", {[&] {
                  EXPECT_EQ(treasure_frame(), frame);
                  EXPECT_TRUE(frame->IsShown());
                  frame->Close();
                }});
  }  // the session ends: the window is destroyed and writes its settings
  EXPECT_EQ(treasure_frame(), nullptr);
  delete GetGalleryDoc();  // as the process would end; the next session is the next galhost run

  std::ostringstream again;
  galhost::Session s(again);
  ASSERT_TRUE(run(s, "open " + file_));
  ASSERT_TRUE(run(s, "select Archive"));
  EXPECT_EQ(item_names(GetCurrentGallery(), "Archive"), std::vector<std::string>{"sunset"});
  window_with(s, again, "window", {[&] {
                wxFrame* frame = treasure_frame();
                ASSERT_NE(frame, nullptr);
                // Browse mode, as the user left it: no annotation edits in the item pane.
                wxWindow* annotation = item_pane(frame)->FindWindow(3861);
                EXPECT_TRUE(annotation == nullptr || !annotation->IsShown());
                EXPECT_EQ(child_of<wxSplitterWindow>(frame)->GetSashPosition(), 220);
                frame->Close();
              }});
}

namespace {

// Runs galhost on `file` with its window at `place` ("X Y WIDTH HEIGHT"), hands the shown window to `look`
// (0 when none came), closes it as a window manager does, and gives what galhost wrote, errors included.
std::string run_program_window(const galhost_test::Environment& env, const std::string& file, const std::string& place,
                               const std::function<void(Display*, Window)>& look, int* status) {
  std::vector<std::string> args = {"open", file, ";", "window"};
  std::istringstream words(place);
  for (std::string w; words >> w;) args.push_back(w);
  args.insert(args.end(), {";", "list"});
  galhost_test::RunResult result;
  std::atomic<bool> done = false;
  std::thread host([&] {
    result = galhost_test::run_galhost(env, args);
    done = true;
  });
  Display* d = XOpenDisplay(nullptr);
  // galhost's window, not one this test program made earlier under the same name.
  const Window w = d == nullptr ? 0
                                : kx::testing::await_other_program_window(
                                      d, kTitle, [&] { return !done; }, 10000);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (d != nullptr) look(d, w);
  if (w != 0) kx::testing::ask_x_window_to_close(d, w);
  if (d != nullptr) XCloseDisplay(d);
  host.join();
  *status = result.status;
  std::string all;
  for (const auto& l : result.lines) all += l + "\n";
  return all;
}

}  // namespace

TEST(GalhostProgramWindow, TheProgramShowsTheWindowRunsUntilItIsClosedAndWritesItsSettings) {
  galhost_test::Environment env;
  const std::string file = (env.settings / "shown.gal").string();
  ASSERT_EQ(galhost_test::run_galhost(env, {"create", "Shown", file, ";", "add", "A", "one"}).status, 0);
  int status = -1;
  const std::string all = run_program_window(
      env, file, "0 0 600 400", [](Display*, Window w) { EXPECT_NE(w, 0u); }, &status);
  EXPECT_EQ(status, 0) << all;
  EXPECT_TRUE(has_line(all, "window shown")) << all;
  EXPECT_TRUE(has_line(all, "callback 0x8000 answer=0")) << all;
  EXPECT_TRUE(has_line(all, "window closed")) << all;
  EXPECT_TRUE(has_line(all, "item \\A 0 name=\"one\"")) << all;  // the commands after it ran
  // The window's settings under the program's name, written when it went at the end of the run.
  std::ifstream ini(env.settings / "kestrix32.ini");
  const std::string settings((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(settings.find("[galhost]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Vaultry Settings="), std::string::npos) << settings;
}

// Under a window manager the window comes up where the host asked, and its first layout prints no toolkit
// errors (it used to be laid out at a placeholder size first and placed by the window manager), with the
// folder tree at its stored default width of 30 pixels, narrower than a horizontal scroll bar can be.
TEST(GalhostWindowProcess, ShowsWhereAskedUnderAWindowManagerWithoutToolkitErrors) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  galhost_test::Environment env;
  const std::string file = (env.settings / "placed.gal").string();
  ASSERT_EQ(galhost_test::run_galhost(env, {"create", "Placed", file, ";", "add", "A", "one"}).status, 0);
  int status = -1;
  const std::string all = run_program_window(
      env, file, "300 200 500 400",
      [](Display* d, Window w) {
        ASSERT_NE(w, 0u);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        // The client area lies inside the frame the window manager put at (300, 200).
        EXPECT_GE(x, 300);
        EXPECT_LT(x, 340);
        EXPECT_GE(y, 200);
        EXPECT_LT(y, 260);
      },
      &status);
  EXPECT_EQ(status, 0) << all;
  EXPECT_TRUE(has_line(all, "window closed")) << all;
  EXPECT_EQ(all.find("Gtk-CRITICAL"), std::string::npos) << all;
  EXPECT_EQ(all.find("Gtk-WARNING"), std::string::npos) << all;
}

// A picture dropped on a folder of a gallery galhost may not write (its file made read-only): galhost
// refuses the import and says why, the window's box carries that reason under its own text, and the
// file holds what it held.
TEST_F(GalhostWindowGui, APictureDroppedOnAGalleryThatCannotBeWrittenIsRefusedWithTheReason) {
  const std::string pebble = (dir_ / "pebble.bmp").string();
  write_bmp(pebble, 32, 24, 120, 120, 120);
  std::ostringstream out;
  galhost::Session s(out);
  ASSERT_TRUE(run(s, "create Photos " + file_));
  ASSERT_TRUE(run(s, "mkdir Trips"));
  ASSERT_TRUE(run(s, "select Trips"));
  std::ifstream in(file_, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
  std::string said;
  window_with(s, out, "window 0 0 780 540 220", {[&] {
                wxFrame* frame = treasure_frame();
                ASSERT_NE(frame, nullptr);
                const wxRect pane = item_pane(frame)->GetScreenRect();
                const wxPoint at = pane.GetPosition() + wxPoint(pane.width / 2, pane.height - 60);
                treasure::testing::BoxAnswerer answer(said, kx::testing::output_path("refused.png").string());
                std::atomic<bool> done = false;
                kx::testing::RunResult result;
                std::thread source([&] {
                  result = kx::testing::run({KX_FILE_DRAG_SOURCE, std::to_string(at.x), std::to_string(at.y), pebble});
                  done = true;
                });
                pump_until([&] { return done.load() && answer.answered(); }, 20000);
                source.join();
                pump(300);
                EXPECT_TRUE(item_names(GetCurrentGallery(), "Trips").empty());
                frame->Close();
              }});
  const std::string refused = "cannot write gallery file " + file_ + ": the file is read-only";
  EXPECT_EQ(said, "Impossible d'accepter " + pebble + ".\n" + refused);
  EXPECT_TRUE(has_line(out.str(), "callback 0x400000 file=\"" + pebble +
                                      "\" folder=\"\\Trips\" answer=0 (cannot add to "
                                      "\\Trips: " +
                                      refused + ")"))
      << out.str();
  ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
  std::ifstream again(file_, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
}
