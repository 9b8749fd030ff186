// Playback of an AVI file in a host window through kvPlayBegin, kvPlayAction and kvPlayEnd, with SDL's
// dummy audio driver: a 2-second clip plays to its end at the stream's pace and shows its last frame in
// the "AVIPLUGPNW" window (checked on a screenshot); stopping half-way releases the audio device. And
// kvPreviewVideo: a save job played compressed as it would be saved, ending with the job's end codes.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "plugins/aviplug/player_window.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;

namespace {

class AviplugPlaybackGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "aviplug_playback_gui_test"}));
  }
};

// Two seconds at 10 frames per second: 19 red frames, then a blue one; a tone beside them.
std::filesystem::path make_clip() {
  auto file = kx::testing::output_path("clip.avi");
  auto r = kx::testing::run(
      {"ffmpeg",
       "-v",
       "error",
       "-y",
       "-filter_complex",
       "color=c=red:s=160x120:r=10:d=1.9[a];color=c=blue:s=160x120:r=10:d=0.1[b];[a][b]concat=n=2:v=1[v]",
       "-f",
       "lavfi",
       "-i",
       "sine=frequency=440:sample_rate=22050:duration=2",
       "-map",
       "[v]",
       "-map",
       "0:a",
       "-c:v",
       "mjpeg",
       "-q:v",
       "2",
       "-c:a",
       "pcm_s16le",
       file.string()});
  EXPECT_EQ(r.status, 0) << r.output;
  return file;
}

struct Host {
  wxFrame* frame = nullptr;
  vio::Handle32 window = 0;
  int notified = 0;  // MCI result, 0 while none
  Host() {
    frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxDefaultSize);
    frame->SetClientSize(160, 120);
    frame->Show();
    frame->Bind(wxEVT_THREAD, [this](wxThreadEvent& e) {
      if (e.GetId() == aviplug::kMciNotify) notified = e.GetInt();
    });
    window = platform::core::handle_register(frame, platform::core::HandleKind::Other);
    pump(std::chrono::milliseconds(200));
  }
  ~Host() {
    platform::core::handle_release(window);
    frame->Destroy();
    pump(std::chrono::milliseconds(50));
  }
  static void pump(std::chrono::milliseconds d) {
    auto until = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < until) {
      wxTheApp->Yield(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Runs the event loop until the end is notified; the seconds it took (or -1 after `limit`).
  double wait_end(double limit) {
    auto t0 = std::chrono::steady_clock::now();
    while (notified == 0) {
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (s > limit) return -1;
      wxTheApp->Yield(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

TEST_F(AviplugPlaybackGui, ClipPlaysToItsEndAndShowsTheLastFrame) {
  auto clip = make_clip();
  OpenedFile f(clip);
  ASSERT_EQ(f.info_result, 1);
  ASSERT_EQ(f.info.frame_count, 20u);
  Host host;
  vio::Handle32 play = 0;
  auto begin = entry<vio::KvPlayBeginFn>(vio::kOrdinalPlayBegin);
  auto action = entry<vio::KvPlayActionFn>(vio::kOrdinalPlayAction);
  auto end = entry<vio::KvPlayEndFn>(vio::kOrdinalPlayEnd);
  ASSERT_EQ(begin(&f.info, host.window, &play), 1);
  wxWindow* view = wxWindow::FindWindowByName("AVIPLUGPNW", host.frame);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(action(&f.info, 1, host.window, 0, play), 1);
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // the audio device plays
  double took = host.wait_end(20);
  // The stream's clock sets the pace: not faster than the clip, and done well within a generous bound.
  EXPECT_GE(took, 1.8);
  EXPECT_LE(took, 12.0);
  EXPECT_EQ(host.notified, aviplug::kMciNotifySuccessful);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // released at the end
  std::int32_t position = -1;
  action(&f.info, 5, reinterpret_cast<std::intptr_t>(&position), 0, play);
  EXPECT_EQ(position, 19);
  Host::pump(std::chrono::milliseconds(300));
  // The window shows the last (blue) frame.
  auto shot = kx::testing::output_path("last_frame.png");
  auto r = kx::testing::run({"import", "-window", "root", shot.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  wxPoint at = view->GetScreenPosition() + wxPoint(80, 60);
  r = kx::testing::run({"convert", shot.string(), "-crop", "1x1+" + std::to_string(at.x) + "+" + std::to_string(at.y),
                        "-depth", "8", "txt:-"});
  ASSERT_EQ(r.status, 0) << r.output;
  auto hash = r.output.find('#', r.output.find(": "));  // "x,y: (r,g,b)  #RRGGBB ..."
  ASSERT_NE(hash, std::string::npos) << r.output;
  int red = std::stoi(r.output.substr(hash + 1, 2), nullptr, 16),
      blue = std::stoi(r.output.substr(hash + 5, 2), nullptr, 16);
  EXPECT_GT(blue, 180) << r.output;
  EXPECT_LT(red, 60) << r.output;
  EXPECT_EQ(end(&f.info, play), 0);
}

TEST_F(AviplugPlaybackGui, StoppingHalfWayReleasesTheAudioDevice) {
  auto clip = make_clip();
  OpenedFile f(clip);
  ASSERT_EQ(f.info_result, 1);
  Host host;
  vio::Handle32 play = 0;
  auto action = entry<vio::KvPlayActionFn>(vio::kOrdinalPlayAction);
  ASSERT_EQ(entry<vio::KvPlayBeginFn>(vio::kOrdinalPlayBegin)(&f.info, host.window, &play), 1);
  ASSERT_EQ(action(&f.info, 1, host.window, 0, play), 1);
  Host::pump(std::chrono::milliseconds(500));
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(action(&f.info, 2, 0, 0, play), 1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  host.wait_end(5);  // the notification comes through the event queue
  EXPECT_EQ(host.notified, aviplug::kMciNotifyAborted);
  std::int32_t position = -1;
  action(&f.info, 5, reinterpret_cast<std::intptr_t>(&position), 0, play);
  EXPECT_GE(position, 0);
  EXPECT_LT(position, 19);
  EXPECT_EQ(entry<vio::KvPlayEndFn>(vio::kOrdinalPlayEnd)(&f.info, play), 0);
}

TEST_F(AviplugPlaybackGui, PreviewPlaysTheSaveJobCompressed) {
  auto ini = fresh_settings();
  Host host;
  FakeHost job_host;
  constexpr int kFrames = 20;  // two seconds at 10 frames per second
  for (int i = 0; i < kFrames; ++i) job_host.frames.push_back(make_dib(160, 120, 24, pattern_rows(160, 120, 24, i)));
  job_host.block = 2;
  job_host.pcm.assign(11025 * 2 * 2, 0);
  Job job(160, 120, kFrames, kx::testing::output_path("never_written.avi"), 0x47504A4D, 24);
  job.settings_path = ini.string();
  job.info.has_audio = 1;
  job.info.streams |= vio::kStreamAudio;
  job.info.audio_tag = 1;
  job.info.audio_channels = 1;
  job.info.audio_bits = 16;
  job.info.audio_rate = 11025;
  job.info.audio_length = 11025 * 2;
  ASSERT_EQ(job.options(), 1);
  set_host(&job_host);
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(entry<vio::KvPreviewVideoFn>(vio::kOrdinalPreviewVideo)(host.window, &job.info, &FakeHost::proc), 1);
  EXPECT_NE(wxWindow::FindWindowByName("AVIPLUGPNW", host.frame), nullptr);
  while (std::find(job_host.codes.begin(), job_host.codes.end(), vio::kSaveEnd) == job_host.codes.end()) {
    if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(20)) break;
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  set_host(nullptr);
  EXPECT_GE(took, 1.8);
  EXPECT_LE(took, 12.0);
  auto has = [&](std::int32_t code) {
    return std::find(job_host.codes.begin(), job_host.codes.end(), code) != job_host.codes.end();
  };
  for (std::int32_t code : {vio::kSaveBegin, vio::kSaveVideoFormat, vio::kSaveCompressedFormat, vio::kSaveAudioBegin,
                            vio::kSaveFrame, vio::kSaveAudio, vio::kSaveVideoEnd, vio::kSaveAudioEnd, vio::kSaveEnd})
    EXPECT_TRUE(has(code)) << code;
  // Frames are dropped rather than the pace lost: never more asked than the job has.
  auto frames_asked = std::count(job_host.codes.begin(), job_host.codes.end(), vio::kSaveFrame);
  EXPECT_LE(frames_asked, kFrames);
  EXPECT_GE(frames_asked, 2);
  EXPECT_EQ(job_host.codes.back(), vio::kSaveEnd);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  Host::pump(std::chrono::milliseconds(100));
  EXPECT_EQ(wxWindow::FindWindowByName("AVIPLUGPNW", host.frame), nullptr);  // the window went with the job
}

TEST_F(AviplugPlaybackGui, ViohostPlaysAndStops) {
  auto clip = make_clip();
  auto r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "play", clip.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  double took = 0;
  int frame = -1;
  // The last line says how it ended, after a line for each step.
  auto last_line = [](const std::string& out) { return out.substr(out.rfind('\n', out.size() - 2) + 1); };
  ASSERT_EQ(std::sscanf(last_line(r.output).c_str(), "played after %lf s at frame %d of 20", &took, &frame), 2)
      << r.output;
  EXPECT_GE(took, 1.8);
  EXPECT_LE(took, 12.0);
  EXPECT_EQ(frame, 19);
  r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "play", clip.string(), "0.5"});
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(std::sscanf(last_line(r.output).c_str(), "stopped after %lf s at frame %d of 20", &took, &frame), 2)
      << r.output;
  EXPECT_LT(frame, 19);
}

}  // namespace
