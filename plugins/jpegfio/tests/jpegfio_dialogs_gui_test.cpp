// The wx dialogs 101 and 102 on a display: the quality slider, edit and check box under their ids, typing
// out of range, the help button, and the read-only fields of the file information.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/win/global_memory.h"
#include "platform/win/k32comm/win_help.h"
#include "platform/win/private_profile.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_dialogs_wx.h"

namespace jpegfio {
namespace {

// The wx application is started once for the suite, with German as the interface language, which
// the expected texts below rely on.
class JpegfioDialogsGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "jpegfio_dialogs_gui_test", .ui_language = "de"}));
  }
};

// Sends the button event directly to the button's handler and returns when it has been processed,
// so results can be checked on the next line. The id must exist in the dialog, as the window found
// is used without a check.
void click(wxWindow* dialog, int id) {
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(dialog->FindWindow(id));
  dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
}

TEST_F(JpegfioDialogsGui, SaveOptions) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
  frame->Show();
  // Points to the logic behind the dialog and is not owned here. It is read after OK and before
  // Destroy.
  SaveOptionDialog* logic = nullptr;
  wxDialog* d = create_save_option_dialog(frame, JpegSettings{0, 42}, &logic);
  d->Show();
  EXPECT_EQ(d->GetTitle().utf8_string(), "JPEG-Speicherungsoptionen");
  auto* slider = dynamic_cast<wxSlider*>(d->FindWindow(kIdQualitySlider));
  auto* edit = dynamic_cast<wxTextCtrl*>(d->FindWindow(kIdQualityEdit));
  auto* check = dynamic_cast<wxCheckBox*>(d->FindWindow(kIdProgressive));
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(check, nullptr);
  // The spin control is only checked for presence, without a cast to a particular wx class.
  ASSERT_NE(d->FindWindow(kIdQualitySpin), nullptr);
  EXPECT_EQ(slider->GetMin(), 0);
  EXPECT_EQ(slider->GetMax(), 100);
  EXPECT_EQ(slider->GetValue(), 42);
  EXPECT_EQ(edit->GetValue(), "42");
  EXPECT_FALSE(check->GetValue());
  EXPECT_EQ(check->GetLabel().utf8_string(), "&Progressive Kompr.");

  // The value runs through on_edit_changed, which limits 150 to 100, rewrites the field and moves
  // the slider along.
  edit->SetValue("150");  // as typed: a text event
  EXPECT_EQ(edit->GetValue(), "100");
  EXPECT_EQ(slider->GetValue(), 100);

  // wxSlider::SetValue raises no event, unlike the text field's SetValue, so the slider event is
  // built and sent by hand.
  slider->SetValue(30);
  wxCommandEvent moved(wxEVT_SLIDER, kIdQualitySlider);
  moved.SetEventObject(slider);
  moved.SetInt(30);
  slider->GetEventHandler()->ProcessEvent(moved);
  EXPECT_EQ(edit->GetValue(), "30");

  // Drops requests recorded earlier, so that the one found next must come from this click.
  clear_help_requests();
  click(d, kIdHelp);
  ASSERT_TRUE(last_help_request().has_value());
  EXPECT_EQ(last_help_request()->file, "FIO.HLP>d");
  EXPECT_EQ(last_help_request()->data, 1203u);

  check->SetValue(true);
  // The dialog is shown modeless, so pressing OK runs the closing logic without destroying the
  // dialog, and the settings can still be read.
  click(d, kIdOk);
  EXPECT_EQ(logic->settings().quality, 30);
  EXPECT_EQ(logic->settings().progressive, 1);
  // Help was opened above and not closed since, so ending the dialog has to send the quit command
  // as its last request.
  EXPECT_EQ(last_help_request()->command, HELP_QUIT);
  d->Destroy();
  frame->Destroy();
}

TEST_F(JpegfioDialogsGui, FileInformationFields) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(100, 100), wxSize(600, 500));
  frame->Show();
  fio::FioFileData data{};
  std::snprintf(data.file_name, sizeof data.file_name, "%s", "/Fotos/BILD.JPG");
  // Type 32 maps to text 157, the 8-bit greyscale entry.
  data.image_type = 32;
  data.width = 640;
  data.height = 480;
  // The resolution is stored in ten-thousandths of a pixel per inch: 720000 / 10000 = 72.
  data.x_resolution = 720000;
  // 1234567 / 1024 is about 1205.6, shown rounded as 1,206 KB with the default thousands
  // separator.
  data.file_size = 1234567;
  data.jpeg_color_space = 1;
  // Only the JFIF bit is set, so the Adobe and progressive fields must both read "Nein".
  data.marker_flags = fio::kMarkerJfif;
  wxDialog* d = create_file_info_dialog(frame, file_info_texts(data, IntlSettings{}));
  EXPECT_EQ(d->GetTitle().utf8_string(), "Eigenschaften");
  // Fetches one field's text and checks on the way that it is read-only. It uses EXPECT and a
  // manual return because the ASSERT macros need a function returning void; a missing field yields
  // an empty string and the test goes on.
  auto field = [&](int id) {
    auto* t = dynamic_cast<wxTextCtrl*>(d->FindWindow(id));
    EXPECT_NE(t, nullptr) << id;
    if (t == nullptr) return std::string();
    EXPECT_FALSE(t->IsEditable());
    return t->GetValue().utf8_string();
  };
  // The name appears in lower case although the record holds capitals.
  EXPECT_EQ(field(kIdName), "/fotos/bild.jpg");
  EXPECT_EQ(field(kIdType), "Graustufen (8-Bit)");
  EXPECT_EQ(field(kIdWidth), "640 Pixel");
  EXPECT_EQ(field(kIdHeight), "480 Pixel");
  EXPECT_EQ(field(kIdResolution), "72 Pixel/Zoll");
  EXPECT_EQ(field(kIdSize), "1,206 KB");
  EXPECT_EQ(field(kIdColourModel), "Monochrom");
  EXPECT_EQ(field(kIdJfif), "Ja");
  EXPECT_EQ(field(kIdAdobe), "Nein");
  EXPECT_EQ(field(kIdProgressiveInfo), "Nein");
  d->Destroy();
  frame->Destroy();
}

// Ends the next modal dialog with the given id by pressing one of its buttons.
void press_when_shown(int dialog_id, int button) {
  // Has to be called before the dialog is opened: the call that shows it blocks, and the queued
  // function then runs inside the modal event loop. The ids are captured by value because this
  // function has long returned by then.
  wxTheApp->CallAfter([=] {
    for (wxWindow* w : wxTopLevelWindows)
      if (w->GetId() == dialog_id && w->IsShown()) {
        // Returning straight after the click matters, since closing the dialog may change the list
        // being walked.
        click(w, button);
        return;
      }
  });
}

// Calls the application object directly with a real window, so no window handle has to be
// registered.
TEST_F(JpegfioDialogsGui, EntryPointsShowTheDialogsModally) {
  kx::testing::ScopedSettingsRoot settings;
  const auto root = settings.path();
  // The starting values lie in a scoped settings folder, which keeps the test away from the user's
  // own file.
  std::ofstream(root / "Kestrix32.INI") << "[JPEGFIO]\nQuality=55\nProgressive=0\n";
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
  frame->Show();
  CFioJpegDLL app;
  // GHND gives a zero-filled block, which serves as an empty file record.
  fio::Handle32 data = platform::win::GlobalAlloc(platform::win::GHND, sizeof(fio::FioFileData));

  press_when_shown(kSaveDialogId, kIdCancel);
  EXPECT_EQ(app.ShowDlgSaveOption(frame, data), 0);
  press_when_shown(kSaveDialogId, kIdOk);
  EXPECT_EQ(app.ShowDlgSaveOption(frame, data), 1);
  // The 55 has gone from the file to the slider and back again on OK, so the stored value must
  // come out unchanged.
  EXPECT_EQ(platform::win::profile_string("JPEGFIO", "Quality", "", "Kestrix32.INI"), "55");
  EXPECT_EQ(platform::win::profile_string("JPEGFIO", "Progressive", "", "Kestrix32.INI"), "0");

  press_when_shown(kInfoDialogId, kIdOk);
  EXPECT_EQ(app.ShowDlgFileData(frame, data), 1);
  platform::win::GlobalFree(data);
  frame->Destroy();
}

}  // namespace
}  // namespace jpegfio
