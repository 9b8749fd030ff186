// "&Vorschau..." on the compression page runs the preview dialog 107 over the host's frames: it shows the
// compressed frame and its ratio, follows the quality trackbar, and "S&chließen" keeps the last quality.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/aviplug/compression_page.h"
#include "plugins/aviplug/compression_preview.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

namespace {

// Drives the plug-in's compression page the way a host would and checks that the page and its
// preview dialog pass values to each other. The test builds a save job, creates the page through
// the factory it gets from the plug-in, chooses a codec and presses the preview button. While the
// dialog runs, the plug-in asks frame_proc for pictures; that function logs the codes in g_codes
// and hands out the one picture in g_frame. A queued function moves the dialog's sliders and
// closes it, after which the job's options and the page's slider must agree.
class AviplugPreviewGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(kx::testing::start_wx_app({.name = "aviplug_preview_gui_test"})); }
};

// Global because frame_proc gives out a bare pointer to these bytes, so they must stay in place
// for as long as the preview may read them.
std::vector<std::uint8_t> g_frame =
    aviplug::testing::make_dib(64, 48, 24, aviplug::testing::pattern_rows(64, 48, 24, 2));
std::vector<std::int32_t> g_codes;
std::int32_t frame_proc(vio::Handle32, vio::KvSaveInfo*, std::int32_t code, std::intptr_t value) {
  g_codes.push_back(code);
  // For code 21 the value is the address of a pointer-sized slot, which receives the address of
  // the DIB. The frame asked for is ignored, so frame 12 shows the same picture as frame 0.
  if (code == 21) *reinterpret_cast<std::intptr_t*>(value) = reinterpret_cast<std::intptr_t>(g_frame.data());
  return 1;
}

// Setting a wx control's value from code raises no event, so the tests set the value first and
// then deliver the event here. It is processed at once, and its effects are visible when the call
// returns.
void send(wxWindow* w, wxEventType type) {
  wxCommandEvent e(type, w->GetId());
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
}

TEST_F(AviplugPreviewGui, PreviewDialogFromThePage) {
  auto ini = aviplug::testing::fresh_settings();
  aviplug::testing::Job job(64, 48, 30, kx::testing::output_path("preview.avi"), vio::kCompressorFromOption,
                            vio::kDepthFromOption);
  job.settings_path = ini.string();
  job.info.frame_rate = 10000;
  vio::KvPageHost host{};
  host.frame_proc =
      platform::core::handle_register(reinterpret_cast<void*>(&frame_proc), platform::core::HandleKind::Other);
  job.info.page_host = platform::core::handle_register(&host, platform::core::HandleKind::HostRecord);
  ASSERT_EQ(job.options(), 1);
  vio::KvPropSheetPage record{};
  ASSERT_EQ(aviplug::testing::op<vio::KvGetExtraSavePSPGFn>(vio::kOpGetExtraSavePSPG)(&job.info, &record, 1), 1);
  auto factory = reinterpret_cast<vio::KvPageFactory>(platform::core::handle_lookup(record.page_proc));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "sheet");
  ASSERT_NE(factory(static_cast<wxWindow*>(frame), &job.info), nullptr);
  frame->Show();
  auto* codec = dynamic_cast<wxChoice*>(frame->FindWindow(aviplug::kIdCompressor));
  ASSERT_NE(codec, nullptr);
  codec->SetSelection(codec->FindString("Motion JPEG"));
  send(codec, wxEVT_CHOICE);
  wxWindow* button = frame->FindWindow(aviplug::kIdPreview);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsEnabled());
  std::string ratio, time;
  // Queued before the button is pressed, because that call returns only after the dialog has
  // closed. The function runs inside the dialog's own event loop and must end by pressing the
  // close button.
  wxTheApp->CallAfter([&] {
    auto* d = dynamic_cast<wxDialog*>(wxWindow::FindWindowById(int(aviplug::kPreviewDialogId)));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Vorschau");
    ratio = d->FindWindow(aviplug::kIdPreviewRatio)->GetLabel().utf8_string();
    auto* quality = dynamic_cast<wxSlider*>(d->FindWindow(aviplug::kIdPreviewQuality));
    auto* frames = dynamic_cast<wxSlider*>(d->FindWindow(aviplug::kIdPreviewFrame));
    ASSERT_TRUE(quality && frames);
    EXPECT_EQ(frames->GetMax(), 29);
    frames->SetValue(12);
    send(frames, wxEVT_SLIDER);
    time = d->FindWindow(aviplug::kIdPreviewTime)->GetLabel().utf8_string();
    quality->SetValue(30);
    send(quality, wxEVT_SLIDER);
    send(d->FindWindow(aviplug::kIdPreviewClose), wxEVT_BUTTON);
  });
  send(button, wxEVT_BUTTON);
  EXPECT_NE(ratio.find(" % "), std::string::npos) << ratio;
  // The rate of 10000 stands for 10 frames a second, so frame 12 is one second and two frames.
  EXPECT_EQ(time, "00:00:01:02");
  EXPECT_EQ(g_codes.front(), 28);
  EXPECT_EQ(g_codes.back(), 29);
  {
    aviplug::Locked<aviplug::KvSaveOptions> o(job.info.options);
    EXPECT_EQ(o->quality, 30);
  }
  auto* slider = dynamic_cast<wxSlider*>(frame->FindWindow(aviplug::kIdQuality));
  EXPECT_EQ(slider->GetValue(), 30);
  frame->Destroy();
  platform::core::handle_release(job.info.page_host);
  job.info.page_host = 0;
  platform::core::handle_release(host.frame_proc);
}

}  // namespace
