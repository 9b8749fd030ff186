// The wx save-option pages as a host creates them from aviplug.vio's page records: "Komplex" refuses a
// data rate out of range and applies a good one; "Komprimierung" lists the compressors and follows them.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "platform/core/handle_table.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/recording_window_system.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/compression_page.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug;

namespace {

class AviplugPagesGui : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, as the controls need a running wx application.
  // German is set because the tests compare German texts.
  static void SetUpTestSuite() {
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "aviplug_pages_gui_test", .ui_language = "de"}));
  }
};

// What a host takes from a page record: the function that builds the window, the one that receives
// its notifications, and the dialog number.
struct Page {
  vio::KvPageFactory factory = nullptr;
  vio::KvPageNotifyProc notify = nullptr;
  std::uint32_t dialog = 0;
};

// The record carries handles, not pointers, so both functions are looked up in the handle table
// before the cast. Number 0 gives dialog 192 and number 1 dialog 193. A failed call is only noted
// here; the callers' checks of the dialog number stop the test.
Page page_of(vio::KvSaveInfo& job, int number) {
  vio::KvPropSheetPage record{};
  EXPECT_EQ(aviplug::testing::op<vio::KvGetExtraSavePSPGFn>(vio::kOpGetExtraSavePSPG)(&job, &record, number), 1);
  Page p;
  p.factory = reinterpret_cast<vio::KvPageFactory>(platform::core::handle_lookup(record.page_proc));
  p.notify = reinterpret_cast<vio::KvPageNotifyProc>(platform::core::handle_lookup(record.callback));
  p.dialog = record.dialog_id;
  return p;
}

TEST_F(AviplugPagesGui, AdvancedPageChecksAndApplies) {
  auto ini = aviplug::testing::fresh_settings();
  aviplug::testing::Job job(32, 16, 2, kx::testing::output_path("gui.avi"));
  job.settings_path = ini.string();
  // The page is built on job.info, so the plug-in must have filled in its options first.
  ASSERT_EQ(job.options(), 1);
  Page p = page_of(job.info, 0);
  ASSERT_EQ(p.dialog, 192u);
  ASSERT_TRUE(p.factory && p.notify);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "sheet");
  void* page = p.factory(static_cast<wxWindow*>(frame), &job.info);
  ASSERT_NE(page, nullptr);
  frame->Show();
  auto* check = dynamic_cast<wxCheckBox*>(frame->FindWindow(kIdCheckDataRate));
  auto* rate = dynamic_cast<wxTextCtrl*>(frame->FindWindow(kIdDataRate));
  ASSERT_TRUE(check && rate);
  // The settings folder is new, so 300 is what the page shows when nothing has been stored.
  EXPECT_EQ(rate->GetValue(), "300");
  check->SetValue(true);
  // ChangeValue sends no text event, so the page learns of the 20 only by reading the control when
  // it is notified. It lies below the lower limit of 50.
  rate->ChangeValue("20");
  platform::win::RecordingWindowSystem boxes;
  // Message boxes are recorded instead of shown, so none waits for a click. The pointer refers to
  // a local object and is taken back right after the call.
  platform::win::set_window_system(&boxes);
  // 1 refuses to leave the page; the accepted value further down gives 0.
  EXPECT_EQ(p.notify(page, kPsnKillActive), 1);
  platform::win::set_window_system(nullptr);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("zwischen 50 und 32767"), std::string::npos) << boxes.boxes[0].text;
  rate->ChangeValue("640");
  EXPECT_EQ(p.notify(page, kPsnApply), 0);
  // The default of 0 differs from both expected values, so a key that was not written fails the
  // test.
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Active_aviplugtest_AVI", "DataRate", 0, ini.c_str()), 640u);
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Active_aviplugtest_AVI", "CheckDataRate", 0, ini.c_str()), 1u);
  // Takes the page down with its parent frame, so notify must not be called with it afterwards.
  frame->Destroy();
}

TEST_F(AviplugPagesGui, CompressionPageFollowsTheCompressor) {
  auto ini = aviplug::testing::fresh_settings();
  aviplug::testing::Job job(32, 16, 2, kx::testing::output_path("gui.avi"), vio::kCompressorFromOption,
                            vio::kDepthFromOption);
  job.settings_path = ini.string();
  ASSERT_EQ(job.options(), 1);
  Page p = page_of(job.info, 1);
  ASSERT_EQ(p.dialog, 193u);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "sheet");
  void* page = p.factory(static_cast<wxWindow*>(frame), &job.info);
  ASSERT_NE(page, nullptr);
  frame->Show();
  auto* codec = dynamic_cast<wxChoice*>(frame->FindWindow(kIdCompressor));
  auto* types = dynamic_cast<wxChoice*>(frame->FindWindow(kIdDataType));
  auto* quality = dynamic_cast<wxSlider*>(frame->FindWindow(kIdQuality));
  ASSERT_TRUE(codec && types && quality);
  // The state before a choice: the first entry means no compressor, three data types are on offer
  // and the quality slider is disabled.
  EXPECT_EQ(codec->GetString(0), "Kein");
  EXPECT_EQ(types->GetCount(), 3u);
  EXPECT_FALSE(quality->IsEnabled());
  EXPECT_EQ(frame->FindWindow(kIdPreview), nullptr);
  int mjpg = codec->FindString("Motion JPEG");
  // Rules out both wxNOT_FOUND, which is -1, and entry 0, the one without a compressor.
  ASSERT_GT(mjpg, 0);
  codec->SetSelection(mjpg);
  // SetSelection sends no event, so the one a user's click would cause is built by hand and passed
  // to the control's handler. Without it the page would not update the data types and the slider.
  wxCommandEvent e(wxEVT_CHOICE, kIdCompressor);
  e.SetEventObject(codec);
  codec->GetEventHandler()->ProcessEvent(e);
  // Motion JPEG leaves one data type of the three and enables the slider, which stands at 75.
  EXPECT_EQ(types->GetCount(), 1u);
  EXPECT_TRUE(quality->IsEnabled());
  EXPECT_EQ(quality->GetValue(), 75);
  EXPECT_EQ(p.notify(page, kPsnApply), 0);
  // The setting holds the four-character code, not the name shown in the list.
  EXPECT_EQ(platform::win::profile_string("Active_aviplugtest_AVI", "Codec", "", ini.c_str()), "MJPG");
  frame->Destroy();
}

}  // namespace
