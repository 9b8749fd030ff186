// viohost's play window run as a program of its own under a window manager, driven by pointer at the
// places where the same window, made by viohost's own code in this program first, has its controls: Pause
// holds the picture, the slider goes to another frame, Reverse and Play play back to the first frame, where
// the window ends; each step is one line of the program's output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include "hosts/viohost/tests/viohost_window_fixture.h"
#include "hosts/viohost/viohost_commands.h"
// X last: its macros would rename the toolkit's names.
#include "platform/testing/x11_windows.h"

using namespace viohost_window_test;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(ViohostPlayProcess, PauseSeekAndReverseInTheProgramsPlayWindow) {
  kx::testing::WindowManager wm;
  if (!wm.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(kx::testing::start_wx_app({.name = "viohost_play_process_gui_test"}));
  // Four seconds at 10 frames a second of a picture that changes every frame.
  const fs::path clip = kx::testing::output_path("clip.avi");
  auto made = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:d=4",
                                "-c:v", "mjpeg", "-q:v", "3", clip.string()});
  ASSERT_EQ(made.status, 0) << made.output;

  // The places of the controls, from the same window made here.
  std::map<std::string, wxRect> at;
  const CommandRun twin = run_with_steps(
      [&](std::ostream& o, std::ostream& e) {
        return viohost::run_play(plugin(KX_AVIPLUG_LIBRARY), clip.string(), 0, o, e);
      },
      {[&] {
        wxFrame* w = nullptr;
        ASSERT_TRUE(pump_until([&] { return (w = shown_window<wxFrame>(clip.string())) != nullptr; }));
        pump(300);
        for (wxWindow* c : w->GetChildren()) {
          if (auto* b = dynamic_cast<wxButton*>(c)) at[b->GetLabel().utf8_string()] = place_in_top(b);
          if (auto* b = dynamic_cast<wxCheckBox*>(c)) at[b->GetLabel().utf8_string()] = place_in_top(b);
          if (auto* s = dynamic_cast<wxSlider*>(c)) at["slider"] = place_in_top(s);
          if (c->GetChildren().size() == 1 && c->GetChildren()[0]->GetName() == "AVIPLUGPNW")
            at["picture"] = place_in_top(c);
        }
        w->Close();
      }});
  ASSERT_EQ(twin.status, 0) << twin.err;
  ASSERT_EQ(at.size(), 5u) << "Play, Pause, Reverse, the slider and the picture";

  Display* d = XOpenDisplay(nullptr);
  std::atomic<bool> done = false;
  kx::testing::RunResult r;
  std::thread other([&] {
    r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "play", clip.string()});
    done = true;
  });
  const Window w = kx::testing::await_other_program_window(d, clip.string(), [&] { return !done; });
  ASSERT_NE(w, 0u) << r.output;
  const kx::testing::ScreenPoint corner = kx::testing::x_window_origin(d, w);
  const wxPoint origin(corner.x, corner.y);
  pump(500);
  kx::testing::click_at(origin + centre(at["Pause"]));
  pump(300);
  const wxRect picture(origin + at["picture"].GetPosition(), at["picture"].GetSize());
  const wxImage held = kx::testing::screen_image(picture);
  pump(800);
  const wxImage later = kx::testing::screen_image(picture);
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("paused.png").string()});
  // Three quarters along the slider, then backwards from there.
  const wxRect slider = at["slider"];
  kx::testing::click_at(origin + wxPoint(slider.x + slider.width * 3 / 4, slider.y + slider.height / 2));
  pump(300);
  kx::testing::click_at(origin + centre(at["Reverse"]));
  kx::testing::click_at(origin + centre(at["Play"]));
  for (int i = 0; i < 200 && !done; ++i) pump(100);
  other.join();
  XCloseDisplay(d);

  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(held.IsOk() && later.IsOk() &&
              std::equal(held.GetData(), held.GetData() + held.GetWidth() * held.GetHeight() * 3, later.GetData()))
      << "the picture moved while paused";
  const std::vector<std::string> lines = lines_of(r.output);
  ASSERT_EQ(lines.size(), 6u) << r.output;
  int paused = -1, seek = -1, back = -1, last = -1;
  EXPECT_EQ(lines[0], "playing from frame 0");
  EXPECT_EQ(std::sscanf(lines[1].c_str(), "paused at frame %d", &paused), 1) << lines[1];
  EXPECT_EQ(std::sscanf(lines[2].c_str(), "at frame %d", &seek), 1) << lines[2];
  EXPECT_EQ(lines[3], "reverse on");
  EXPECT_EQ(std::sscanf(lines[4].c_str(), "playing backwards from frame %d", &back), 1) << lines[4];
  double took = 0;
  EXPECT_EQ(std::sscanf(lines[5].c_str(), "played after %lf s at frame %d of 40", &took, &last), 2) << lines[5];
  EXPECT_GT(paused, 0);
  EXPECT_LT(paused, 30);
  EXPECT_GT(seek, paused);
  EXPECT_EQ(back, seek);
  EXPECT_EQ(last, 0);
}

}  // namespace
