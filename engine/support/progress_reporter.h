// The one process-wide progress reporter of the main program. Long operations on the user-interface thread
// (mesh builds, anti-aliasing passes, read-backs, exports) bracket their work with Begin/End and call Step
// once per step; nested operations share the outermost total. 400 ms after the outermost Begin the reporter
// shows "Processing... (n % completed)" in the active frame's status bar, with a progress control in the
// main frame; a cancellable step takes waiting key presses and cancels on Esc.
//   engine::ProgressOperation op(total, /*cancellable=*/true);
//   for (...) { ...; if (op.Step()) break; }   // Step gives "cancelled"
// The frames implement ProgressStatusBar and register with SetMainFrame/SetInPlaceFrame; while none is
// registered the reporter shows nothing and looks at no keys.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What a frame's status bar offers the reporter.
class ProgressStatusBar {
 public:
  virtual ~ProgressStatusBar() = default;
  // Shows a text, or a string of the main program's table, in the message pane.
  virtual void SetMessageText(const std::string& text) = 0;
  virtual void SetMessageTextId(std::uint32_t stringId) = 0;
  // Main frame only: put the progress control in with the range 0..total and show the hint (possibly empty)
  // in the pane beside it; move it; take it out and restore the panes.
  virtual void BeginProgressPane(std::int32_t total, const std::string& hint) = 0;
  virtual void SetProgressPos(std::int32_t position) = 0;
  virtual void EndProgressPane() = 0;
  // Main frame only: repaint the status bar at once (the operation keeps the event loop from doing it).
  virtual void UpdateStatusBarNow() = 0;
};

// Milliseconds from an arbitrary start, wrapping at 2^32.
class ProgressClock {
 public:
  virtual ~ProgressClock() = default;
  virtual std::uint32_t TickCount() = 0;
};

constexpr int kVkEscape = 0x1B;

// The user-interface thread's waiting key presses.
class KeyDownSource {
 public:
  virtual ~KeyDownSource() = default;
  // Takes the next waiting key-down out of the queue: true and its virtual-key code, false when none waits.
  virtual bool TakeKeyDown(int& virtualKey) = 0;
};

class CProgressReporter {
 public:
  static constexpr std::uint32_t kShowDelayMs = 400;

  CProgressReporter();

  // Services; nullptr restores the defaults (steady clock, no key source).
  void SetClock(ProgressClock* clock);
  void SetKeySource(KeyDownSource* keys);
  // The frames that can show progress; an outermost Begin picks the in-place frame when one is set (text
  // only), else the main frame (text and progress control). Unregistering the frame in use stops showing.
  void SetMainFrame(ProgressStatusBar* frame);
  void SetInPlaceFrame(ProgressStatusBar* frame);

  // formatId 0 means 9105. A Begin inside a running operation only counts the depth.
  void Begin(std::int32_t total, bool cancellable, std::uint32_t formatId = 0);
  // One step of the outermost count; gives true once Esc was seen.
  bool Step();
  void End();
  void Show();

  // Esc stays in the queue and cancels nothing while disabled (preset previews, embedded drawing).
  void SetEscEnabled(bool enabled) { escEnabled_ = enabled; }
  bool EscEnabled() const { return escEnabled_; }
  // Set by Esc, cleared by the next outermost Begin.
  bool Cancelled() const { return cancelled_; }
  std::int32_t Depth() const { return depth_; }
  std::int32_t Count() const { return count_; }
  std::int32_t Total() const { return total_; }
  bool Cancellable() const { return cancellable_; }
  // The hint the progress pane shows: string 9141 when cancellable with Esc enabled, else empty.
  std::string CancelHint() const;

 private:
  int Percent() const;

  std::string formatText_;
  std::uint32_t formatId_ = 0;
  std::int32_t total_ = 0;
  std::int32_t count_ = 0;
  std::int32_t depth_ = 0;
  bool fullDisplay_ = true;
  ProgressStatusBar* frame_ = nullptr;
  std::uint32_t startTime_ = 0;
  bool shown_ = false;
  std::string hintText_;
  bool cancellable_ = false;
  bool cancelled_ = false;
  bool escEnabled_ = true;

  ProgressStatusBar* mainFrame_ = nullptr;
  ProgressStatusBar* inPlaceFrame_ = nullptr;
  ProgressClock* clock_ = nullptr;
  KeyDownSource* keys_ = nullptr;
};

// The one reporter of the process.
CProgressReporter& ProgressReporter();

// Begin on construction, End on destruction, so every exit path ends what it began.
class ProgressOperation {
 public:
  ProgressOperation(std::int32_t total, bool cancellable, std::uint32_t formatId = 0,
                    CProgressReporter& reporter = ProgressReporter())
      : reporter_(reporter) {
    reporter_.Begin(total, cancellable, formatId);
  }
  ~ProgressOperation() { reporter_.End(); }
  ProgressOperation(const ProgressOperation&) = delete;
  ProgressOperation& operator=(const ProgressOperation&) = delete;
  bool Step() { return reporter_.Step(); }

 private:
  CProgressReporter& reporter_;
};

}  // namespace engine
