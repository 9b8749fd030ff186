// A WindowSystem for tests: windows are any non-null handles, rectangles are set by the test, every call
// is recorded, and message boxes answer from a queue (IDOK when it is empty).
//   RecordingWindowSystem fake; platform::win::set_window_system(&fake); ... set_window_system(nullptr);
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/win/win_window.h"

namespace platform::win {

class RecordingWindowSystem : public WindowSystem {
 public:
  struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
  };
  struct Enable {
    HWND window;
    bool enable;
  };

  std::map<HWND, RECT> rects;
  std::map<HWND, bool> enabled;
  RECT work_area{0, 0, 1920, 1080};
  std::vector<Box> boxes;
  std::vector<Enable> enables;
  std::deque<int> answers;

  bool enable_window(HWND w, bool e) override {
    if (w == nullptr) return false;
    enables.push_back({w, e});
    enabled[w] = e;
    return true;
  }
  bool is_window_enabled(HWND w) override {
    auto it = enabled.find(w);
    return w != nullptr && (it == enabled.end() || it->second);
  }
  bool get_window_rect(HWND w, RECT& r) override {
    auto it = rects.find(w);
    if (it == rects.end()) return false;
    r = it->second;
    return true;
  }
  bool get_work_area(HWND, RECT& r) override {
    r = work_area;
    return true;
  }
  bool move_window(HWND w, LONG x, LONG y) override {
    auto it = rects.find(w);
    if (it == rects.end()) return false;
    RECT& r = it->second;
    r = RECT{x, y, x + r.width(), y + r.height()};
    return true;
  }
  int message_box(HWND owner, const std::string& text, const std::string& caption, UINT style) override {
    boxes.push_back({owner, text, caption, style});
    if (answers.empty()) return IDOK;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace platform::win
