#include "hosts/viohost/play_controls.h"

#include "plugins/aviplug/aviplug_api.h"

namespace viohost {

PlayControls::PlayControls(PlayActions& player, std::intptr_t notify_window, std::int32_t frames, std::ostream& out)
    : player_(player), notify_window_(notify_window), frames_(frames), out_(out) {}

std::int32_t PlayControls::position() {
  std::int32_t at = -1;
  player_.act(vio::kPlayPosition, reinterpret_cast<std::intptr_t>(&at), 0);
  return at;
}

bool PlayControls::play() {
  if (state_ == State::kPlaying) return true;
  if (!player_.act(vio::kPlayStart, notify_window_, 0)) return false;
  state_ = State::kPlaying;
  out_ << "playing " << (reverse_ ? "backwards " : "") << "from frame " << position() << std::endl;
  return true;
}

void PlayControls::pause() {
  if (state_ != State::kPlaying) return;
  player_.act(vio::kPlayPause, 0, 0);
  state_ = State::kPaused;
  out_ << "paused at frame " << position() << std::endl;
}

void PlayControls::stop() {
  if (state_ == State::kStopped) return;
  ++own_stops_;
  player_.act(vio::kPlayStop, 0, 0);
  state_ = State::kStopped;
}

bool PlayControls::set_reverse(bool on) {
  if (on == reverse_) return true;
  reverse_ = on;
  player_.act(vio::kPlayReverse, on ? 1 : 0, 0);
  if (state_ != State::kPlaying) {
    out_ << "reverse " << (on ? "on" : "off") << std::endl;
    return true;
  }
  // The player takes the direction when it starts: turned round where it is.
  stop();
  return play();
}

bool PlayControls::seek(std::int32_t frame) {
  // The slider may report one move twice: the frame is shown already.
  if (state_ == State::kStopped && frame == position()) return true;
  const bool was_playing = state_ == State::kPlaying;
  if (state_ != State::kStopped) ++own_stops_;  // the seek stops the player first
  state_ = State::kStopped;
  if (!player_.act(vio::kPlaySeek, frame, 0)) return false;
  out_ << "at frame " << position() << std::endl;
  return was_playing ? play() : true;
}

bool PlayControls::on_notice(int result) {
  if (result == kPlayedToTheEnd) {
    state_ = State::kStopped;
    return true;
  }
  if (own_stops_ > 0) {
    --own_stops_;
    return false;
  }
  // Stopped from the picture (a click or a key in it): the window stays for the next play.
  if (state_ != State::kStopped) out_ << "stopped at frame " << position() << std::endl;
  state_ = State::kStopped;
  return false;
}

}  // namespace viohost
