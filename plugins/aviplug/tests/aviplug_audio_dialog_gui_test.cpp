// The "A&udio..." button of the compression page opens the audio format dialog "FORMAT_CHOOSE" over the
// encoders libavcodec has; the format chosen there is shown on the page, kept as "AcmFormat", and a save
// of the job writes it (ffprobe reads that codec).
#include <gtest/gtest.h>

#include <algorithm>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <cmath>

#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/audio_format_chooser.h"
#include "plugins/aviplug/compression_page.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

namespace {

// Plays a user's path from the page's audio button to a finished file. The plug-in's page record
// supplies the functions that build the page inside a plain frame and notify it, and the test then
// sends events to the real controls. The dialog is worked by a callback that must be queued before
// the button is pressed. The chosen format lands in the job's info and the settings file, and
// saving the same job with a fake host gives the file that ffprobe reads.
class AviplugAudioDialogGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(kx::testing::start_wx_app({.name = "aviplug_audio_dialog_gui_test"})); }
};

// Setting a wxChoice's selection from code raises no event, so the test sends it by hand. The
// selected index goes along because handlers may read it from the event. Processing is immediate:
// the handler has run when send returns.
void send(wxWindow* w, wxEventType type) {
  wxCommandEvent e(type, w->GetId());
  e.SetEventObject(w);
  if (auto* c = dynamic_cast<wxChoice*>(w)) e.SetInt(c->GetSelection());
  w->GetEventHandler()->ProcessEvent(e);
}

TEST_F(AviplugAudioDialogGui, ChosenFormatReachesThePageAndTheFile) {
  auto ini = aviplug::testing::fresh_settings();
  auto file = kx::testing::output_path("adpcm.avi");
  aviplug::testing::Job job(32, 16, 10, file);
  job.settings_path = ini.string();
  job.info.has_audio = 1;
  job.info.streams |= vio::kStreamAudio;
  job.info.audio_tag = 1;
  job.info.audio_channels = 2;
  job.info.audio_bits = 16;
  job.info.audio_rate = 22050;
  // Counted in samples per channel, so this is one second at 22050 Hz.
  job.info.audio_length = 22050;
  ASSERT_EQ(job.options(), 1);
  vio::KvPropSheetPage record{};
  ASSERT_EQ(aviplug::testing::op<vio::KvGetExtraSavePSPGFn>(vio::kOpGetExtraSavePSPG)(&job.info, &record, 1), 1);
  // The record carries handles instead of pointers; they must be looked up in the handle table
  // before they can be called.
  auto factory = reinterpret_cast<vio::KvPageFactory>(platform::core::handle_lookup(record.page_proc));
  auto notify = reinterpret_cast<vio::KvPageNotifyProc>(platform::core::handle_lookup(record.callback));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "sheet");
  void* page = factory(static_cast<wxWindow*>(frame), &job.info);
  ASSERT_NE(page, nullptr);
  frame->Show();
  auto* audio = frame->FindWindow(aviplug::kIdAudioButton);
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->IsEnabled());
  EXPECT_EQ(frame->FindWindow(aviplug::kIdAudioTag)->GetLabel(), "PCM");

  // The user picks "ADPCM Microsoft", 22.050 kHz stereo, and presses OK.
  std::string formats_seen;
  // Queued before the button is pressed, since that call returns only once the dialog has closed.
  // The dialog's own event loop runs the callback.
  wxTheApp->CallAfter([&] {
    auto* d = dynamic_cast<wxDialog*>(wxWindow::FindWindowByName("FORMAT_CHOOSE"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Audioformat");
    auto* formats = dynamic_cast<wxChoice*>(d->FindWindow(aviplug::kIdAcmFormat));
    auto* attrs = dynamic_cast<wxChoice*>(d->FindWindow(aviplug::kIdAcmAttributes));
    ASSERT_TRUE(formats && attrs);
    // Every entry gets a closing semicolon, so the later search for "PCM;" also matches at the end
    // of an entry and the list can be split again.
    for (unsigned i = 0; i < formats->GetCount(); ++i) formats_seen += formats->GetString(i).utf8_string() + ";";
    formats->SetSelection(formats->FindString("ADPCM Microsoft"));
    // The attribute list belongs to the chosen format, so this event has to come before the
    // entries of attrs are read.
    send(formats, wxEVT_CHOICE);
    int pick = -1;
    // pick stays -1 when no entry has both the rate and stereo, which the check after the loop
    // catches.
    for (unsigned i = 0; i < attrs->GetCount(); ++i)
      if (attrs->GetString(i).StartsWith("22.050 kHz") && attrs->GetString(i).Contains("Stereo")) pick = int(i);
    ASSERT_GE(pick, 0);
    attrs->SetSelection(pick);
    send(attrs, wxEVT_CHOICE);
    send(d->FindWindow(wxID_OK), wxEVT_BUTTON);
  });
  send(audio, wxEVT_BUTTON);
  EXPECT_NE(formats_seen.find("PCM;"), std::string::npos) << formats_seen;
  EXPECT_NE(formats_seen.find("ADPCM IMA WAV"), std::string::npos) << formats_seen;
  // Tags that name one codec are told apart: no entry of the list appears twice.
  std::vector<std::string> entries;
  // Cuts at each semicolon: for "PCM;X;" the first round takes characters 0 to 2 and the next
  // starts at 4.
  for (std::size_t at = 0, end; (end = formats_seen.find(';', at)) != std::string::npos; at = end + 1)
    entries.push_back(formats_seen.substr(at, end - at));
  // Sorting brings equal entries together, which adjacent_find relies on.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end()), entries.end()) << formats_seen;
  EXPECT_EQ(frame->FindWindow(aviplug::kIdAudioTag)->GetLabel(), "ADPCM Microsoft");
  EXPECT_EQ(frame->FindWindow(aviplug::kIdAudioAttr)->GetLabel(), "22.050 kHz, 4 Bit, Stereo ");
  // The job already has the new tag when the dialog closes, before the page is applied.
  EXPECT_EQ(job.info.audio_tag, 2u);
  EXPECT_EQ(platform::win::profile_string("AVI_SaveOpt", "AcmFormat", "", ini.c_str()).substr(0, 8), "00020002");
  EXPECT_EQ(notify(page, aviplug::kPsnApply), 0);
  frame->Destroy();

  aviplug::testing::FakeHost host;
  for (int i = 0; i < 10; ++i)
    host.frames.push_back(aviplug::testing::make_dib(32, 16, 24, aviplug::testing::pattern_rows(32, 16, 24, i)));
  // Bytes per sample frame: 2 channels of 2 bytes each.
  host.block = 4;
  // Counts single values, not sample frames: 44100 values are 22050 per channel, matching
  // audio_length.
  for (int i = 0; i < 22050 * 2; ++i) {
    auto v = std::int16_t(6000 * std::sin(i * 0.03));
    // Low byte first, then the high byte, as 16-bit PCM is stored.
    host.pcm.push_back(std::uint8_t(v));
    host.pcm.push_back(std::uint8_t(v >> 8));
  }
  ASSERT_EQ(job.save(host), 1);
  auto r = kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name",
                             "-of", "default=noprint_wrappers=1", file.string()});
  EXPECT_NE(r.output.find("codec_name=adpcm_ms"), std::string::npos) << r.output;
}

}  // namespace
