/*
 * Runs the palette file dialog as a real wx window, in its German and French texts. Message boxes
 * are caught by a recording window system, so a test can count refusals and read their text,
 * caption and style. Each test puts a file in an output folder, points the dialog's file control
 * at it, sets a name and presses OK, either directly or with a simulated click. A refused file
 * leaves the dialog shown; an accepted one closes it and fills the caller's LOGPALETTE.
 */
#include "palette/palette_dialog_wx.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>

#include <filesystem>
#include <fstream>

#include "palette/pal_api.h"
#include "palette/pal_library.h"
#include "palette/pal_strings.h"
#include "palette_fixture.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/user_input.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/recording_window_system.h"
#include "platform/win/k32comm/win_help.h"

using namespace pal;

namespace {

// Acts as a browse that was cancelled: the result is negative and the buffer stays untouched.
// Neither test here presses Browse.
struct NoBrowser : PaletteBrowser {
  int browse(HWND, std::string&) override { return -1; }
};

class PaletteDialogGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(kx::testing::start_wx_app({.name = "palette_gui_test"})); }
  void SetUp() override { platform::win::set_window_system(&boxes_); }
  // The window system points at a member of the fixture, so it is unset before boxes_ is
  // destroyed.
  void TearDown() override { platform::win::set_window_system(nullptr); }
  platform::win::RecordingWindowSystem boxes_;
};

TEST_F(PaletteDialogGui, RefusedFileKeepsTheDialogOpenAndAGoodOneClosesIt) {
  std::filesystem::path dir = kx::testing::output_path("files");
  std::filesystem::create_directories(dir);
  // write_file writes to the output folder itself, so the file is copied into the folder the
  // dialog will show; overwriting lets the test run again over old output.
  std::filesystem::copy_file(paltest::write_file("good.pal", paltest::riff_file({{1, 2, 3, 0}, {4, 5, 6, 0}})),
                             dir / "good.pal", std::filesystem::copy_options::overwrite_existing);
  NoBrowser browser;
  LOGPALETTE work;
  auto* dialog = new PaletteFileDialog(nullptr, browser, work);
  EXPECT_EQ(dialog->GetTitle(), "Palette laden");
  EXPECT_EQ(dialog->file_control()->GetWildcard().utf8_string(),
            "Alle Formate|*.bmp;*.pal|Palettendatei (*.pal)|*.pal|Windows Bitmap (*.bmp)|*.bmp|Alle Dateien|*.*");
  auto* browse = dynamic_cast<wxButton*>(dialog->FindWindow(kIdBrowseButton));
  auto* help = dynamic_cast<wxButton*>(dialog->FindWindow(kIdHelpButton));
  ASSERT_NE(browse, nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(browse->GetLabel().utf8_string(), "&Blättern...");
  EXPECT_EQ(help->GetLabel().utf8_string(), "&Hilfe");
  // No help file of the library shows anything here: the button is greyed, as every library's Help is.
  ASSERT_FALSE(help_has_viewer(help_path().c_str())) << help_path();
  EXPECT_FALSE(help->IsEnabled());

  dialog->Show();
  dialog->file_control()->SetDirectory(dir.string());
  dialog->set_file_name("missing.pal");
  EXPECT_EQ(dialog->directory(), dir.string());
  dialog->press_ok();
  // Stops here on a wrong count, as the next line indexes the first box.
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, kStrings.text(7001));
  EXPECT_TRUE(dialog->IsShown());

  dialog->set_file_name("good.pal");
  dialog->press_ok();
  // Still the one box from missing.pal: an accepted file adds none.
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(dialog->logic().chosen_path(), (dir / "good.pal").string());
  EXPECT_EQ(work.palNumEntries, 2);
  dialog->Destroy();
}

// The French build's dialog and refusals are French; the patterns are the same in both.
TEST_F(PaletteDialogGui, FrenchBuildHasItsOwnTexts) {
  // Set before the dialog is built and in force until the test ends, so the string lookups in the
  // last loop run under it too.
  kx::testing::ScopedEnv french("KX_UI_LANGUAGE", "fr");
  NoBrowser browser;
  LOGPALETTE work;
  auto* dialog = new PaletteFileDialog(nullptr, browser, work);
  EXPECT_EQ(dialog->GetTitle(), "Charger une palette");
  EXPECT_EQ(dialog->file_control()->GetWildcard().utf8_string(),
            "Tous les formats|*.bmp;*.pal|Fichier de palette (*.pal)|*.pal|Bitmap Windows (*.bmp)|*.bmp|"
            "Tous les fichiers|*.*");
  EXPECT_EQ(dynamic_cast<wxButton*>(dialog->FindWindow(kIdBrowseButton))->GetLabel().utf8_string(), "&Parcourir...");
  EXPECT_EQ(dynamic_cast<wxButton*>(dialog->FindWindow(kIdHelpButton))->GetLabel().utf8_string(), "&Aide");

  std::filesystem::path dir = kx::testing::output_path("french");
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "text.pal") << "not a palette\n";
  dialog->Show();
  dialog->file_control()->SetDirectory(dir.string());
  dialog->set_file_name("text.pal");
  kx::testing::pump_until([&] { return dialog->IsShownOnScreen(); });
  kx::testing::pump(300);  // laid out where the pointer will find OK
  kx::testing::click(dialog->FindWindow(wxID_OK));
  // Waits for the box, since a click reaches the dialog through the event queue.
  kx::testing::pump_until([&] { return !boxes_.boxes.empty(); });
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Le fichier n'a pas un format valide pour cette opération.");
  EXPECT_EQ(boxes_.boxes[0].caption, "Charger une palette");
  EXPECT_EQ(boxes_.boxes[0].style & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_TRUE(dialog->IsShown());
  dialog->Destroy();
  for (UINT id = 7000; id <= 7009; ++id) EXPECT_NE(kStrings.text(id), "") << id;
}

}  // namespace
