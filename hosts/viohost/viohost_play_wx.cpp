// The windows of viohost's play and preview commands. play: a host window of its own in which the plug-in
// plays a file through kvPlayBegin, kvPlayAction and kvPlayEnd, with a bar of "Play", "Pause", "Reverse"
// and a position slider under the picture, until the plug-in reports the end, the window is closed or
// `stop` seconds pass. preview: a window in which the plug-in plays the save job (kvPreviewVideo).
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "hosts/viohost/bmp_frames.h"
#include "hosts/viohost/play_controls.h"
#include "hosts/viohost/viohost_commands.h"
#include "hosts/toolkit/host_toolkit.h"
#include "platform/core/handle_table.h"
#include "plugins/aviplug/aviplug_api.h"

namespace viohost {

namespace {

constexpr int kMciNotify = 0x03B9;  // the id of the plug-in's end-of-play event
constexpr int kPositionPollMs = 100;

struct PluginPlayer final : PlayActions {
  vio::KvPlayActionFn action = nullptr;
  vio::KvFileInfo* info = nullptr;
  vio::Handle32 handle = 0;
  bool act(std::int32_t a, std::intptr_t v1, std::intptr_t v2) override {
    return handle != 0 && action(info, a, v1, v2, handle) == 1;
  }
};

// The frame: the picture's panel (the player's window lies on it) above the bar of controls.
class PlayWindow final : public wxFrame {
 public:
  PlayWindow(const std::string& title, const vio::KvFileInfo& info)
      : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxPoint(0, 0), wxDefaultSize) {
    auto* col = new wxBoxSizer(wxVERTICAL);
    picture = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(info.width, info.height));
    picture->SetMinSize(wxSize(info.width, info.height));
    col->Add(picture, 0, wxALIGN_CENTER_HORIZONTAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    play = new wxButton(this, wxID_ANY, "Play");
    pause = new wxButton(this, wxID_ANY, "Pause");
    reverse = new wxCheckBox(this, wxID_ANY, "Reverse");
    bar->Add(play, 0, wxRIGHT, 4);
    bar->Add(pause, 0, wxRIGHT, 8);
    bar->Add(reverse, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    const int last = std::max<int>(1, int(info.frame_count) - 1);
    slider = new wxSlider(this, wxID_ANY, 0, 0, last, wxDefaultPosition, wxSize(160, -1));
    bar->Add(slider, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    where = new wxStaticText(this, wxID_ANY, "frame 0000 of 0000");
    bar->Add(where, 0, wxALIGN_CENTER_VERTICAL);
    col->Add(bar, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(col);
  }

  wxPanel* picture = nullptr;
  wxButton* play = nullptr;
  wxButton* pause = nullptr;
  wxCheckBox* reverse = nullptr;
  wxSlider* slider = nullptr;
  wxStaticText* where = nullptr;
  wxTimer poll_;  // the position shown, while playing
};

void show_position(PlayWindow& w, PlayControls& c) {
  const std::int32_t at = c.position();
  if (at < 0) return;
  w.slider->SetValue(at);
  w.where->SetLabel(wxString::Format("frame %d of %d", at, c.frames()));
}

}  // namespace

int run_play(const VioPlugin& plugin, const std::string& file, double stop_after, std::ostream& out,
             std::ostream& err) {
  auto begin = plugin.shared<vio::KvPlayBeginFn>(vio::kOrdinalPlayBegin);
  auto action = plugin.shared<vio::KvPlayActionFn>(vio::kOrdinalPlayAction);
  auto end = plugin.shared<vio::KvPlayEndFn>(vio::kOrdinalPlayEnd);
  if (!begin || !action || !end) {
    err << "the plug-in has no playback\n";
    return 1;
  }
  vio::KvFileInfo info{};
  if (file.size() >= sizeof info.file_name) {
    err << "file name too long\n";
    return 1;
  }
  std::strncpy(info.file_name, file.c_str(), sizeof info.file_name - 1);
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  info.file_size = ec || size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(size);
  auto get_info = plugin.op<vio::KvGetFileInfoFn>(0, vio::kOpGetFileInfo);
  if (plugin.op<vio::KvCheckFormatFn>(0, vio::kOpCheckFormat)(info.file_name) != 1 || get_info(&info) != 1) {
    err << "file information: " << recorded_error() << "\n";
    return 1;
  }
  auto free_info = [&] { plugin.op<vio::KvFreeFileInfoFn>(0, vio::kOpFreeFileInfo)(&info); };
  if (std::string why; !picture_fits(info.width, info.height, why)) {
    err << "refused: " << why << "\n";
    free_info();
    return 1;
  }
  if (std::string why; !hosts::start_toolkit("viohost", why)) {
    err << why << "\n";
    free_info();
    return 1;
  }
  int status = 1;
  {
    auto* frame = new PlayWindow(file, info);
    frame->Show();
    vio::Handle32 window = platform::core::handle_register(frame, platform::core::HandleKind::Other);
    vio::Handle32 picture = platform::core::handle_register(frame->picture, platform::core::HandleKind::Other);
    PluginPlayer player;
    player.action = action;
    player.info = &info;
    PlayControls controls(player, window, std::int32_t(info.frame_count), out);
    bool ended = false, closed = false;
    frame->Bind(wxEVT_THREAD, [&](wxThreadEvent& e) {
      if (e.GetId() == kMciNotify && controls.on_notice(e.GetInt())) ended = true;
    });
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) { closed = true; });
    frame->play->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
      if (!controls.play()) err << "playback: " << recorded_error() << "\n";
    });
    frame->pause->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { controls.pause(); });
    frame->reverse->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& e) {
      if (!controls.set_reverse(e.IsChecked())) err << "playback: " << recorded_error() << "\n";
    });
    frame->slider->Bind(wxEVT_SLIDER, [&](wxCommandEvent& e) {
      if (!controls.seek(e.GetInt())) err << "seek: " << recorded_error() << "\n";
    });
    frame->poll_.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { show_position(*frame, controls); });
    if (begin(&info, picture, &player.handle) != 1 || !controls.play()) {
      err << "playback: " << recorded_error() << "\n";
    } else {
      frame->poll_.Start(kPositionPollMs);
      auto t0 = std::chrono::steady_clock::now();
      auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
      while (!ended && !closed && !(stop_after > 0 && seconds() >= stop_after)) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      frame->poll_.Stop();
      if (!ended) controls.stop();
      char line[96];
      std::snprintf(line, sizeof line, "%s after %.2f s at frame %d of %u\n", ended ? "played" : "stopped", seconds(),
                    controls.position(), info.frame_count);
      out << line;
      status = 0;
    }
    if (player.handle) end(&info, player.handle);
    platform::core::handle_release(window);
    platform::core::handle_release(picture);
    frame->Destroy();
    wxTheApp->Yield(true);
  }
  free_info();
  return status;
}

namespace {
// The save callback of a preview, watching for the end of the job (code 26), how far the frames got
// (code 21 asks for the frame now due) and whether the player asked for the sound it was to play.
vio::KvSaveProc g_preview_proc = nullptr;
struct PreviewWatch {
  bool ended = false, audio_begun = false, audio_asked = false;
  std::int32_t last_frame = -1;
};
PreviewWatch g_preview;
std::int32_t preview_proc(vio::KvSaveInfo* job, std::int32_t code, std::int32_t a, std::int32_t b, void* data,
                          void* out) {
  if (code == vio::kSaveEnd) g_preview.ended = true;
  if (code == vio::kSaveFrame) g_preview.last_frame = std::max(g_preview.last_frame, a);
  if (code == vio::kSaveAudioBegin) g_preview.audio_begun = true;
  if (code == vio::kSaveAudio) g_preview.audio_asked = true;
  return g_preview_proc(job, code, a, b, data, out);
}

// What the preview did: every frame, or how far it got before it was stopped.
std::string preview_summary(const vio::KvSaveInfo& job, const PreviewWatch& w, double seconds) {
  char line[128];
  const std::int32_t reached = w.last_frame + 1;
  const bool video = job.frame_deliveries != 0;
  if (video && reached < job.frame_count)
    std::snprintf(line, sizeof line, "preview stopped after %d of %d frames in %.2f s\n", reached, job.frame_count,
                  seconds);
  else std::snprintf(line, sizeof line, "previewed %d frames in %.2f s\n", job.frame_count, seconds);
  return line;
}
}  // namespace

int play_preview(const VioPlugin& plugin, vio::KvSaveInfo& job, vio::KvSaveProc proc, std::ostream& out,
                 std::ostream& err) {
  auto preview = plugin.shared<vio::KvPreviewVideoFn>(vio::kOrdinalPreviewVideo);
  if (preview == nullptr) {
    err << "the plug-in has no preview of a save\n";
    return 1;
  }
  if (std::string why; !hosts::start_toolkit("viohost", why)) {
    err << why << "\n";
    return 1;
  }
  auto* frame = new wxFrame(nullptr, wxID_ANY, "viohost - preview", wxPoint(0, 0), wxDefaultSize);
  frame->SetClientSize(job.width, job.height);
  frame->Show();
  bool closed = false;
  frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) { closed = true; });
  vio::Handle32 window = platform::core::handle_register(frame, platform::core::HandleKind::Other);
  g_preview_proc = proc;
  g_preview = {};
  int status = 1;
  auto t0 = std::chrono::steady_clock::now();
  if (preview(window, &job, &preview_proc) != 1) {
    err << "preview: " << recorded_error() << "\n";
  } else {
    // A key or a click in the picture stops the player, which then ends the job; so does closing.
    while (!g_preview.ended) {
      if (closed) {
        closed = false;
        // The player window stops on a key, as it would on the user's.
        if (wxWindow* player = frame->FindWindow("AVIPLUGPNW")) wxQueueEvent(player, new wxKeyEvent(wxEVT_KEY_DOWN));
      }
      wxTheApp->Yield(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    out << preview_summary(job, g_preview,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    // The player plays on without sound when no device opens; it then never asks for samples.
    if (g_preview.audio_begun && !g_preview.audio_asked && job.frame_count > 0)
      err << "the sound was not played: no sound device could be opened\n";
    status = 0;
  }
  g_preview_proc = nullptr;
  platform::core::handle_release(window);
  frame->Destroy();
  wxTheApp->Yield(true);
  return status;
}

}  // namespace viohost
