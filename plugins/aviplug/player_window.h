// The child window of class "AVIPLUGPNW" (string 19) in which the plug-in plays video inside a host window:
// it paints the last frame it was given stretched to its client area, calls its host from a timer while
// playback runs, and stops playback on a key press or a left button press. The wx adapter makes it; builds
// without a toolkit make none (playback then fails as a window that cannot be created).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win/win_window.h"

namespace aviplug {

class PlayerWindowHost {
 public:
  virtual ~PlayerWindowHost() = default;
  virtual void on_timer() = 0;
  virtual void on_stop_request() = 0;
};

class PlayerWindow {
 public:
  virtual ~PlayerWindow() = default;
  // Keeps a copy of the packed DIB (8, 16, 24 or 32 bits) and repaints.
  virtual void show_frame(const std::uint8_t* dib) = 0;
  virtual void repaint() = 0;
  // Puts the window on the parent's client area again.
  virtual void fit_to_parent() = 0;
  virtual void run_timer(bool on) = 0;
};

// nullptr when the window cannot be made.
std::unique_ptr<PlayerWindow> create_player_window(HWND parent, PlayerWindowHost& host);
// Tells a host window that playback ended: an MM_MCINOTIFY-like event with MCI_NOTIFY_SUCCESSFUL (1) or
// MCI_NOTIFY_ABORTED (4), delivered as a thread event whose id is kMciNotify and whose int is the result.
constexpr int kMciNotify = 0x03B9;
constexpr int kMciNotifySuccessful = 1;
constexpr int kMciNotifyAborted = 4;
void notify_window(HWND window, int result);
// Runs a task once the current event is handled (a window may not go inside its own event).
void run_later(std::function<void()> task);
// Destroys a window that way.
void dispose_later(std::unique_ptr<PlayerWindow> window);

}  // namespace aviplug
