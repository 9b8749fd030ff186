// fiohost's dialog commands run as a user runs them, under a window manager: the program shows the plug-in's
// dialog, the test clicks and types in it with the pointer and the keys, and reads back what changed: the
// JPEG file (its quality as ImageMagick estimates it from the tables, progressive or baseline as djpeg reads
// the frame marker), the settings the plug-in keeps, and what the file-information dialog shows. The
// controls' places come from the same dialog made in this program, whose layout the other one shares.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/image.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "hosts/fiohost/fio_plugin.h"
#include "hosts/fiohost/fiohost_write.h"
#include "hosts/fiohost/tests/fiohost_fixture.h"
#include "platform/core/regular_file.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/user_input.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/testing/x11_windows.h"
#include "platform/win/private_profile.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_dialogs_wx.h"

namespace {

namespace fs = std::filesystem;
using kx::testing::pump;
using kx::testing::pump_until;

constexpr const char* kSaveCaption = "JPEG-Speicherungsoptionen";
constexpr const char* kInfoCaption = "Eigenschaften";

// The places of a dialog's controls, from the top-left corner of its window.
using Places = std::map<int, wxRect>;

// A dialog of this program shown until its window is on the screen, its controls' places taken (and its
// picture, with the focus on the OK button), and gone.
Places places_in(wxDialog* dialog, const std::vector<int>& ids, wxImage* picture = nullptr) {
  Places places;
  dialog->Show();
  if (picture != nullptr) dialog->FindWindow(jpegfio::kIdOk)->SetFocus();
  Display* d = XOpenDisplay(nullptr);
  Window w = 0;
  pump_until([&] {
    return (w = kx::testing::named_x_window(d, dialog->GetTitle().utf8_string(), kx::testing::MadeBy::kThisProgram)) !=
           0;
  });
  pump(600);  // laid out and painted
  EXPECT_NE(w, 0u) << "the reference dialog never showed";
  const kx::testing::ScreenPoint origin = kx::testing::x_window_origin(d, w);
  for (int id : ids) {
    const wxRect r = dialog->FindWindow(id)->GetScreenRect();
    places[id] = wxRect(r.x - origin.x, r.y - origin.y, r.width, r.height);
  }
  if (picture != nullptr)
    *picture = kx::testing::screen_image(wxRect(wxPoint(origin.x, origin.y), dialog->GetClientSize()));
  XCloseDisplay(d);
  dialog->Destroy();
  pump(300);
  return places;
}

class FiohostWindowProcess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "fiohost_dialogs_gui_test", .ui_language = "de"}));
  }
  void SetUp() override {
    if (!wm_.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
    dir_ = kx::testing::fresh_output_dir("files");
    bmp_ = (dir_ / "in.bmp").string();
    fiohost_test::make_bmp(bmp_, 64, 48, 2835);
  }

  // fiohost with these arguments; once its dialog called `caption` shows, `act` gets the dialog's top-left
  // corner on the screen. Answers what the program said and its status.
  kx::testing::RunResult with_dialog(std::vector<std::string> args, const std::string& caption,
                                     const std::function<void(wxPoint)>& act, const std::string& language = "de") {
    // The time limit turns a dialog left open into a failure.
    args.insert(args.begin(),
                {"env", "KX_UI_LANGUAGE=" + language, "timeout", "60", FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY});
    kx::testing::RunResult result;
    const bool shown = kx::testing::while_program_shows([&] { result = kx::testing::run(args); }, caption,
                                                        [&](wxPoint dialog) {
                                                          screenshot(caption);
                                                          act(dialog);
                                                        });
    EXPECT_TRUE(shown) << "no dialog " << caption << " came: " << result.output;
    return result;
  }

  static void screenshot(const std::string& name) {
    if (kx::testing::have_program("import"))
      kx::testing::run({"import", "-window", "root", kx::testing::output_path(name + ".png").string()});
  }
  static void click(const wxPoint& at) {
    kx::testing::click_at(at);
    pump(200);
  }
  static wxPoint middle(const wxPoint& origin, const wxRect& place) {
    return origin + place.GetPosition() + wxPoint(place.width / 2, place.height / 2);
  }

  // ImageMagick's estimate of the quality the file was written at, and djpeg's frame marker (0xc0 baseline,
  // 0xc2 progressive).
  static std::string quality_of(const std::string& jpg) {
    return kx::testing::run({"identify", "-format", "%Q", jpg}).output;
  }
  static std::string frame_of(const std::string& jpg) {
    const auto r = kx::testing::run({"djpeg", "-verbose", "-outfile", "/dev/null", jpg});
    const auto at = r.output.find("Start Of Frame ");
    return r.status != 0 || at == std::string::npos ? "none: " + r.output : r.output.substr(at + 15, 4);
  }
  static int kept(const char* key) {
    return static_cast<int>(platform::win::GetPrivateProfileIntA("JPEGFIO", key, -1, "Kestrix32.INI"));
  }

  kx::testing::WindowManager wm_;
  kx::testing::ScopedSettingsRoot settings_;
  fs::path dir_;
  std::string bmp_;
};

TEST_F(FiohostWindowProcess, TheSaveOptionsChosenByPointerAreWrittenIntoTheFileAndKept) {
  for (const char* tool : {"identify", "djpeg"})
    if (!kx::testing::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
  using namespace jpegfio;
  const Places at = places_in(create_save_option_dialog(nullptr, JpegSettings{}, nullptr),
                              {kIdQualitySlider, kIdQualityEdit, kIdProgressive, kIdOk, kIdCancel});

  // The slider taken low with a click, progressive ticked, OK.
  const std::string first = (dir_ / "first.jpg").string();
  auto r = with_dialog({"save", bmp_, first}, kSaveCaption, [&](wxPoint dialog) {
    const wxRect slider = at.at(kIdQualitySlider);
    click(dialog + slider.GetPosition() + wxPoint(slider.width * 3 / 10, slider.height / 2));
    click(middle(dialog, at.at(kIdProgressive)));
    screenshot("chosen");
    click(middle(dialog, at.at(kIdOk)));
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("wrote 64 x 48"), std::string::npos) << r.output;
  const int low = kept("Quality");
  EXPECT_GT(low, 10);
  EXPECT_LT(low, 50);
  EXPECT_EQ(kept("Progressive"), 1);
  EXPECT_EQ(quality_of(first), std::to_string(low));
  EXPECT_EQ(frame_of(first), "0xc2");

  // The quality typed over, progressive (kept ticked) cleared, OK.
  const std::string second = (dir_ / "second.jpg").string();
  r = with_dialog({"save", bmp_, second}, kSaveCaption, [&](wxPoint dialog) {
    click(middle(dialog, at.at(kIdQualityEdit)));
    kx::testing::press_key('a', wxMOD_CONTROL);
    kx::testing::type_text("90");
    click(middle(dialog, at.at(kIdProgressive)));
    click(middle(dialog, at.at(kIdOk)));
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(quality_of(second), "90");
  EXPECT_EQ(frame_of(second), "0xc0");
  EXPECT_EQ(kept("Quality"), 90);
  EXPECT_EQ(kept("Progressive"), 0);

  // Cancelled after a change: nothing written, the settings as they were.
  const std::string none = (dir_ / "none.jpg").string();
  r = with_dialog({"save", bmp_, none}, kSaveCaption, [&](wxPoint dialog) {
    click(middle(dialog, at.at(kIdProgressive)));
    click(middle(dialog, at.at(kIdCancel)));
  });
  EXPECT_EQ(r.status, fiohost::kCancelled) << r.output;
  EXPECT_NE(r.output.find("cancelled: nothing written"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(none));
  EXPECT_EQ(kept("Quality"), 90);
  EXPECT_EQ(kept("Progressive"), 0);

  // A plain write afterwards uses what the dialog left.
  const std::string plain = (dir_ / "plain.jpg").string();
  r = kx::testing::run({FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY, "write", bmp_, plain});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(quality_of(plain), "90");
  EXPECT_EQ(frame_of(plain), "0xc0");
}

// Return presses OK, the dialogs' default button, wherever the focus is but on another button: at once, and
// after a quality was typed into the edit.
TEST_F(FiohostWindowProcess, ReturnPressesOkInBothDialogs) {
  if (!kx::testing::have_program("identify")) GTEST_SKIP() << "identify is not installed";
  using namespace jpegfio;
  const Places at = places_in(create_save_option_dialog(nullptr, JpegSettings{}, nullptr), {kIdQualityEdit});

  const std::string first = (dir_ / "first.jpg").string();
  auto r = with_dialog({"save", bmp_, first}, kSaveCaption, [&](wxPoint) { kx::testing::press_key(WXK_RETURN); });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(quality_of(first), "75");

  const std::string typed = (dir_ / "typed.jpg").string();
  r = with_dialog({"save", bmp_, typed}, kSaveCaption, [&](wxPoint dialog) {
    click(middle(dialog, at.at(kIdQualityEdit)));
    kx::testing::press_key('a', wxMOD_CONTROL);
    kx::testing::type_text("40");
    kx::testing::press_key(WXK_RETURN);
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(quality_of(typed), "40");
  EXPECT_EQ(kept("Quality"), 40);

  // The focus starts in the name field.
  r = with_dialog({"properties", typed}, kInfoCaption, [&](wxPoint) { kx::testing::press_key(WXK_RETURN); });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("properties closed"), std::string::npos) << r.output;
}

// The French caption is longer than the dialog's controls are wide: the dialog is widened to hold it, with
// room for the title bar's icon and buttons (the window manager cuts a caption short with an ellipsis).
TEST_F(FiohostWindowProcess, TheFrenchSaveOptionsDialogHoldsItsCaption) {
  const std::string caption = "Options d'enregistrement JPEG";
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
  wxFrame measure(nullptr, wxID_ANY, "measure");
  int caption_width = 0, line = 0;
  measure.GetTextExtent(wxString::FromUTF8(caption), &caption_width, &line, nullptr, nullptr, &font);
  int width = 0;
  const auto r = with_dialog(
      {"save", bmp_, (dir_ / "fr.jpg").string()}, caption,
      [&](wxPoint) {
        Display* d = XOpenDisplay(nullptr);
        XWindowAttributes a{};
        if (Window w = kx::testing::named_x_window(d, caption, kx::testing::MadeBy::kAnotherProgram))
          XGetWindowAttributes(d, w, &a);
        width = a.width;
        XCloseDisplay(d);
        kx::testing::press_key(WXK_ESCAPE);
      },
      "fr");
  EXPECT_EQ(r.status, fiohost::kCancelled) << r.output;
  // An icon and three buttons of at least a line's width each.
  EXPECT_GE(width, caption_width + 4 * line) << "see " << kx::testing::output_path(caption + ".png");
}

// The dialog shows what the plug-in makes of the file data fiohost hands it (the file's name and size are
// the host's): the same picture as the dialog made here from that file data.
TEST_F(FiohostWindowProcess, TheFileInformationShowsTheFileAndClosesWithOk) {
  if (!kx::testing::have_program("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
  const std::string photo = (dir_ / "photo.jpg").string();
  ASSERT_EQ(kx::testing::run({"cjpeg", "-quality", "60", "-progressive", "-outfile", photo, bmp_}).status, 0);

  // The file data as fiohost makes it, from the plug-in's own code linked into this program.
  fiohost::FioPlugin linked_in;
  linked_in.get_file_data = [](std::int32_t file, std::int32_t, std::int32_t, std::int32_t) {
    static jpegfio::CFioJpegDLL plugin;
    return plugin.GetFileData(file);
  };
  std::ostringstream err;
  const HGLOBAL block = fiohost::open_file_data(linked_in, photo, err);
  ASSERT_NE(block, 0u) << err.str();
  jpegfio::FileInfoTexts texts = jpegfio::file_info_texts(
      *static_cast<fio::FioFileData*>(platform::win::GlobalLock(block)), jpegfio::read_intl_settings());
  platform::win::GlobalUnlock(block);
  platform::win::GlobalFree(block);
  EXPECT_EQ(texts.progressive, "Ja");
  using namespace jpegfio;
  const std::vector<int> fields = {kIdName, kIdType,        kIdWidth, kIdHeight, kIdResolution,
                                   kIdSize, kIdColourModel, kIdJfif,  kIdAdobe,  kIdProgressiveInfo};
  std::vector<int> ids = fields;
  ids.push_back(kIdOk);
  wxImage expected;
  const Places at = places_in(create_file_info_dialog(nullptr, texts), ids, &expected);

  wxImage shown;
  const auto r = with_dialog({"properties", photo}, kInfoCaption, [&](wxPoint dialog) {
    // The focus leaves the name field for the OK button, so that no caret blinks in the fields.
    kx::testing::press_key(WXK_TAB, wxMOD_SHIFT);
    pump(300);
    shown = kx::testing::screen_image(wxRect(dialog, expected.GetSize()));
    click(middle(dialog, at.at(kIdOk)));
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("properties closed"), std::string::npos) << r.output;
  ASSERT_EQ(shown.GetSize(), expected.GetSize());
  for (int id : fields) {
    const wxRect field = at.at(id);
    const wxImage a = shown.GetSubImage(field), b = expected.GetSubImage(field);
    ASSERT_TRUE(a.IsOk() && b.IsOk()) << "field " << id << " lies outside the dialog";
    EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), std::size_t(field.width) * field.height * 3), 0)
        << "field " << id << " differs; see " << kx::testing::output_path(std::string(kInfoCaption) + ".png");
  }
}

}  // namespace
