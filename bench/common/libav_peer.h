// FFmpeg's libraries as the in-process peer of the AVI benchmarks: frames from memory muxed into an AVI
// file, and an AVI file decoded into 24-bit frames in memory, the work the command-line tool does without
// its process start-up or its raw-frame file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct PeerCodec {
  bool mjpeg = true;  // else uncompressed BGR24
  int qscale = 7;     // MJPEG quantiser
  int threads = 1;
};

// Writes `frames` (top-down BGR24 rows of width * 3 bytes) at 30 frames per second and syncs the file to
// disk, as our writers do. False on failure.
bool peer_write_avi(const std::string& path, const std::vector<const std::uint8_t*>& frames, int width, int height,
                    const PeerCodec& codec);

// Decodes every video frame of `path` to BGR24 on one thread into `frame` (top-down, reused), calling
// `each` after each frame. Gives the frame count, -1 on failure.
template <class F>
int peer_read_avi(const std::string& path, std::vector<std::uint8_t>& frame, F&& each);

// The same with a plain function pointer, which the template wraps.
int peer_read_avi_fn(const std::string& path, std::vector<std::uint8_t>& frame, void (*each)(void*), void* user);

template <class F>
int peer_read_avi(const std::string& path, std::vector<std::uint8_t>& frame, F&& each) {
  return peer_read_avi_fn(
      path, frame, [](void* u) { (*static_cast<F*>(u))(); }, &each);
}

}  // namespace bench
