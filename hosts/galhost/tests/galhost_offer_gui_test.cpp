// galhost's offer command run as a user runs it, under a window manager: the program offers its items in the
// gallery library's add-to-library dialog, the test picks the folder, types the name and the annotation and
// makes a folder with the pointer and the keys, and reads back with galhost's list and show what the
// gallery stored. The controls' places come from the same dialog shown by galhost's own session in this
// program, on a gallery with the same folders.
#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <map>

#include "hosts/galhost/tests/galhost_fixture.h"
#include "hosts/galhost/tests/galhost_window_fixture.h"
#include "platform/testing/wx/user_input.h"
#include "platform/testing/x11_windows.h"

using namespace galhost_window_test;
using treasure::testing::pump;
using treasure::testing::pump_until;

namespace {

constexpr const char* kCaption = "Ajouter \xC3\xA0 la biblioth\xC3\xA8que";
constexpr int kDialogId = 3886, kNameEdit = 1009, kAnnotationEdit = 1007;

class GalhostDialogProcess : public GalhostWindowGui {
 protected:
  void SetUp() override {
    GalhostWindowGui::SetUp();
    if (!wm_.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
    delete GetGalleryDoc();  // a document of this test's own for the reference gallery
    red_ = (dir_ / "red.bmp").string();
    write_bmp(red_, 40, 30, 40, 40, 200);
  }
  void TearDown() override { delete GetGalleryDoc(); }

  // Where the dialog's controls and the folders Trips and Archive lie, from the dialog's top-left corner:
  // galhost's own offer in this program, on a gallery with those folders, cancelled once measured.
  void measure() {
    std::ostringstream out;
    galhost::Session s(out);
    ASSERT_TRUE(run(s, "create Reference " + (dir_ / "reference.gal").string()));
    ASSERT_TRUE(run(s, "mkdir Trips"));
    ASSERT_TRUE(run(s, "mkdir Archive"));
    TimedSteps steps({[&] {
      wxDialog* dialog = dialog_with_id(kDialogId);
      ASSERT_NE(dialog, nullptr);
      measure(dialog);
      press(dialog, wxID_CANCEL);
    }});
    steps.Start(600);
    EXPECT_TRUE(run(s, "offer probe")) << out.str();
    steps.Stop();
    ASSERT_TRUE(steps.done());
    ASSERT_EQ(folders_.size(), 2u);
  }
  void measure(wxDialog* dialog) {
    Display* d = XOpenDisplay(nullptr);
    const Window w = kx::testing::named_x_window(d, kCaption, kx::testing::MadeBy::kThisProgram);
    const kx::testing::ScreenPoint origin = kx::testing::x_window_origin(d, w);
    XCloseDisplay(d);
    ASSERT_NE(w, 0u) << "the reference dialog has no window on the screen";
    auto place = [&](const wxRect& r) { return wxPoint(r.x - origin.x + r.width / 2, r.y - origin.y + r.height / 2); };
    for (int id : {kNameEdit, kAnnotationEdit, int(wxID_OK), int(wxID_CANCEL)})
      at_[id] = place(dialog->FindWindow(id)->GetScreenRect());
    auto* tree = child_of<wxTreeCtrl>(dialog);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetRootItem(), cookie)) {
      wxRect r;
      tree->GetBoundingRect(c, r, true);
      folders_[tree->GetItemText(c).utf8_string()] = place(wxRect(tree->ClientToScreen(r.GetPosition()), r.GetSize()));
    }
  }

  // galhost with these words; once its dialog shows, `act` gets the dialog's top-left corner.
  galhost_test::RunResult with_dialog(const std::vector<std::string>& words, const std::function<void(wxPoint)>& act) {
    galhost_test::RunResult result;
    const bool shown =
        kx::testing::while_program_shows([&] { result = galhost_test::run_galhost(env_, words); }, kCaption, act);
    EXPECT_TRUE(shown) << "no dialog came: " << galhost_test::joined(result.lines);
    return result;
  }
  std::string galhost(const std::vector<std::string>& words) {
    const auto r = galhost_test::run_galhost(env_, words);
    EXPECT_EQ(r.status, 0) << galhost_test::joined(r.lines);
    return galhost_test::joined(r.lines);
  }
  static void type_over(const wxPoint& field, const std::string& text) {
    click(field);
    kx::testing::press_key('a', wxMOD_CONTROL);
    kx::testing::type_text(text);
  }
  static void screenshot(const std::string& name) {
    if (kx::testing::have_program("import"))
      kx::testing::run({"import", "-window", "root", kx::testing::output_path(name + ".png").string()});
  }

  kx::testing::WindowManager wm_;
  galhost_test::Environment env_;
  std::map<int, wxPoint> at_;
  std::map<std::string, wxPoint> folders_;
  std::string red_;
};

}  // namespace

TEST_F(GalhostDialogProcess, ItemsOfferedToTheLibraryGoWhereTheUserPutsThemAndCancelAddsNothing) {
  galhost({"library", ";", "mkdir", "Trips", ";", "mkdir", "Archive"});
  measure();
  ASSERT_FALSE(HasFailure());

  auto r = with_dialog({"offer", "sunset", "thumb=" + red_, "annot=shore"}, [&](wxPoint dialog) {
    click(dialog + folders_.at("Archive"));
    type_over(dialog + at_.at(kNameEdit), "dune");
    type_over(dialog + at_.at(kAnnotationEdit), "windy");
    screenshot("library");
    click(dialog + at_.at(wxID_OK));
  });
  const std::string said = galhost_test::joined(r.lines);
  EXPECT_EQ(r.status, 0) << said;
  EXPECT_TRUE(has_line(said, "offered 1 to the library")) << said;
  const std::string listed = galhost({"library", ";", "list"});
  EXPECT_TRUE(has_line(listed, "item \\Archive 0 name=\"dune\" type=0x1")) << listed;
  const std::string shown = galhost({"library", ";", "show", "Archive", "0"});
  EXPECT_TRUE(has_line(shown, "name=\"dune\" desc=\"\" annot=\"windy\"")) << shown;
  EXPECT_FALSE(has_line(shown, "thumb 0 ")) << shown;

  // Cancelled: the library holds what it held.
  r = with_dialog({"offer", "pebble"}, [&](wxPoint dialog) { click(dialog + at_.at(wxID_CANCEL)); });
  EXPECT_EQ(r.status, 0) << galhost_test::joined(r.lines);
  EXPECT_TRUE(has_line(galhost_test::joined(r.lines), "cancelled: nothing added")) << galhost_test::joined(r.lines);
  EXPECT_EQ(galhost({"library", ";", "list"}), listed);
}

// Into an open gallery, several items at once, in a folder the user makes in the dialog (its folder menu by
// the right button and the keys, the new name typed): every item takes the name and annotation the dialog
// shows, and the new folder becomes the gallery's current one.
TEST_F(GalhostDialogProcess, ItemsOfferedToAGalleryGoIntoAFolderMadeInTheDialog) {
  const std::string photos = (env_.settings / "photos.gal").string();
  galhost({"create", "Photos", photos, ";", "mkdir", "Trips", ";", "mkdir", "Archive"});
  measure();
  ASSERT_FALSE(HasFailure());

  const auto r = with_dialog({"open", photos, ";", "offer", "at=Trips", "one", "thumb=" + red_, "two", ";", "current"},
                             [&](wxPoint dialog) {
                               kx::testing::click_at(dialog + folders_.at("Trips"), kx::testing::Button::kRight);
                               pump(500);  // the folder menu: Créer, Renommer, Supprimer
                               kx::testing::press_key(WXK_DOWN);
                               kx::testing::press_key(WXK_RETURN);
                               pump(500);  // the new folder, its name open for editing
                               kx::testing::press_key('a', wxMOD_CONTROL);
                               kx::testing::type_text("Beach");
                               kx::testing::press_key(WXK_RETURN);
                               pump(300);
                               screenshot("gallery");
                               click(dialog + at_.at(wxID_OK));
                             });
  const std::string said = galhost_test::joined(r.lines);
  EXPECT_EQ(r.status, 0) << said;
  EXPECT_TRUE(has_line(said, "callback 0x4000")) << said;  // the host heard of the folder the user made
  EXPECT_TRUE(has_line(said, "offered 2 to \\Trips\\Beach")) << said;
  EXPECT_TRUE(has_line(said, "current \\Trips\\Beach")) << said;
  const std::string listed = galhost({"open", photos, ";", "list"});
  EXPECT_TRUE(has_line(listed, "folder \\Trips\\Beach name=\"Beach\"")) << listed;
  EXPECT_TRUE(has_line(listed, "item \\Trips\\Beach 0 name=\"one\"")) << listed;
  EXPECT_TRUE(has_line(listed, "item \\Trips\\Beach 1 name=\"one\"")) << listed;
}
