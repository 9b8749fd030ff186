// The controls of viohost's play window over the plug-in's player: play (from the frame shown, forwards or
// backwards), pause, reverse and the position slider, sent as kvPlayAction calls, with a line on `out` for
// each step. The player tells the window when playback ended (played to its end, or stopped); a stop the
// window made itself, to seek or to turn round, is not the user's and is passed over.
#pragma once

#include <cstdint>
#include <ostream>

namespace viohost {

class PlayActions {
 public:
  virtual ~PlayActions() = default;
  // kvPlayAction with the play handle; false when the player reports a failure.
  virtual bool act(std::int32_t action, std::intptr_t value1, std::intptr_t value2) = 0;
};

// The player's notices (MCI_NOTIFY_SUCCESSFUL and MCI_NOTIFY_ABORTED).
constexpr int kPlayedToTheEnd = 1;
constexpr int kPlayStopped = 4;

class PlayControls {
 public:
  enum class State { kStopped, kPlaying, kPaused };
  // `notify_window`: the handle of the window the player tells when playback ends.
  PlayControls(PlayActions& player, std::intptr_t notify_window, std::int32_t frames, std::ostream& out);

  bool play();
  void pause();
  bool set_reverse(bool on);
  // Shows frame `frame`; playback that ran goes on from there.
  bool seek(std::int32_t frame);
  // Ends playback that runs or is paused (the window closes or its time is up); its notice will be ours.
  void stop();
  // A notice of the player: true when playback came to its end by itself.
  bool on_notice(int result);
  std::int32_t position();
  State state() const { return state_; }
  bool reverse() const { return reverse_; }
  std::int32_t frames() const { return frames_; }

 private:
  PlayActions& player_;
  std::intptr_t notify_window_;
  std::int32_t frames_;
  std::ostream& out_;
  State state_ = State::kStopped;
  bool reverse_ = false;
  int own_stops_ = 0;
};

}  // namespace viohost
