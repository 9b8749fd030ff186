// The play command of viohost: a host window of its own in which the plug-in plays a file through
// kvPlayBegin, kvPlayAction and kvPlayEnd, until the plug-in reports the end (or `stop` seconds pass).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "hosts/viohost/bmp_frames.h"
#include "hosts/viohost/viohost_commands.h"
#include "platform/core/handle_table.h"
#include "plugins/aviplug/aviplug_api.h"

namespace viohost {

namespace {
constexpr int kMciNotify = 0x03B9;  // the id of the plug-in's end-of-play event
}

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
  if (std::string why; !picture_fits(info.width, info.height, why)) {
    err << "refused: " << why << "\n";
    plugin.op<vio::KvFreeFileInfoFn>(0, vio::kOpFreeFileInfo)(&info);
    return 1;
  }
  static int argc = 1;
  static char name[] = "viohost";
  static char* argv[] = {name, nullptr};
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) {
    err << "no display\n";
    plugin.op<vio::KvFreeFileInfoFn>(0, vio::kOpFreeFileInfo)(&info);
    return 1;
  }
  wxTheApp->CallOnInit();
  int status = 1;
  {
    auto* frame = new wxFrame(nullptr, wxID_ANY, file, wxPoint(0, 0), wxDefaultSize);
    frame->SetClientSize(info.width, info.height);
    frame->Show();
    int result = 0;
    frame->Bind(wxEVT_THREAD, [&](wxThreadEvent& e) {
      if (e.GetId() == kMciNotify) result = e.GetInt();
    });
    vio::Handle32 window = platform::core::handle_register(frame, platform::core::HandleKind::Other);
    vio::Handle32 play = 0;
    if (begin(&info, window, &play) != 1 || action(&info, vio::kPlayStart, window, 0, play) != 1) {
      err << "playback: " << recorded_error() << "\n";
    } else {
      auto t0 = std::chrono::steady_clock::now();
      auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
      bool stopped = false;
      while (result == 0) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!stopped && stop_after > 0 && seconds() >= stop_after) {
          action(&info, vio::kPlayStop, 0, 0, play);
          stopped = true;
        }
      }
      std::int32_t position = -1;
      action(&info, vio::kPlayPosition, reinterpret_cast<std::intptr_t>(&position), 0, play);
      char line[96];
      std::snprintf(line, sizeof line, "%s after %.2f s at frame %d of %u\n", result == 1 ? "played" : "stopped",
                    seconds(), position, info.frame_count);
      out << line;
      status = 0;
    }
    if (play) end(&info, play);
    platform::core::handle_release(window);
    frame->Destroy();
    wxTheApp->Yield(true);
  }
  wxEntryCleanup();
  plugin.op<vio::KvFreeFileInfoFn>(0, vio::kOpFreeFileInfo)(&info);
  return status;
}

}  // namespace viohost
