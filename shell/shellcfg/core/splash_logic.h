// The splash window's logic: where it goes, when it closes, and the one-splash-at-a-time rule. The wx
// window asks it; tests drive it with a fake clock.
#pragma once

#include <cstdint>

#include "platform/win/win_types.h"

namespace shellcfg {

constexpr std::int64_t kSplashMilliseconds = 5000;
constexpr unsigned kSplashTimerId = 100;

// A window of (width + 2) by (height + 2) centred in `area`, then moved onto the screen: right and down
// to 0 when it starts left of or above it, left and up when it ends past the screen's width or height.
RECT place_splash(const RECT& area, int width, int height, int screen_width, int screen_height);

class SplashClock {
 public:
  virtual ~SplashClock() = default;
  virtual std::int64_t now_ms() = 0;
};

// One splash per process at a time: a second is refused only while one shows.
class SplashTimer {
 public:
  bool showing() const { return showing_; }
  // Starts a splash at `now`; false while another one shows.
  bool start(std::int64_t now);
  // True once the splash's time is up (the window then destroys itself).
  bool due(std::int64_t now) const { return showing_ && now - started_ >= kSplashMilliseconds; }
  // The window was destroyed (by the timer or by the host).
  void closed() { showing_ = false; }

 private:
  bool showing_ = false;
  std::int64_t started_ = 0;
};

// The system command that starts the screen saver is swallowed while the splash shows.
inline bool is_screen_saver_command(std::uint32_t wparam) { return (wparam & 0xFFF0) == 0xF140; }

}  // namespace shellcfg
