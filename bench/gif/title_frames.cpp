/*
 * Paints title frames and runs other programs for the benchmarks. Each pixel is computed from its
 * position, the picture size and the frame's place in the clip, so frames can be made in any
 * order. The two run functions share one spawn helper, which gives the child an empty input and
 * discards its error output; they differ in where standard output goes, and both wait for the
 * child they started.
 */
#include "bench/gif/title_frames.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

extern char** environ;

namespace bench {

title::ImageBuffer title_frame(int width, int height, int i, int n) {
  title::ImageBuffer img;
  img.allocate(24, width, height);
  // Runs from 0 at the first frame to 1 at the last: with n = 100, frame 99 gives 99 / 99. The max
  // keeps a one-frame clip from dividing by zero.
  const double t = double(i) / double(std::max(1, n - 1));
  const double angle = 0.6 * std::sin(t * 3.14159);
  const double ca = std::cos(angle), sa = std::sin(angle);
  const double cx = width * (0.3 + 0.4 * t), cy = height * 0.5;
  const double letter_w = width * 0.09, letter_h = height * 0.28, gap = width * 0.11;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = img.mutable_row(y);
    for (int x = 0; x < width; ++x) {
      // Background: a vertical grade from deep blue to violet with a soft vignette.
      double v = double(y) / height;
      double dx0 = (x - width / 2.0) / width, dy0 = (y - height / 2.0) / height;
      // 1 at the centre, down to 1 - 0.8 * (0.25 + 0.25) = 0.6 at the corners.
      double vig = 1.0 - 0.8 * (dx0 * dx0 + dy0 * dy0);
      double b = (120 + 100 * v) * vig, g = (20 + 30 * v) * vig, r = (40 + 90 * v) * vig;
      // Five letters: rounded boxes in the turned frame, lit as a bevel by their distance to the edge.
      double px = (x - cx) * ca + (y - cy) * sa, py = -(x - cx) * sa + (y - cy) * ca;
      for (int k = -2; k <= 2; ++k) {
        double lx = std::fabs(px - k * gap) - letter_w / 2, ly = std::fabs(py) - letter_h / 2;
        // Distance to the nearest edge, positive only when the pixel lies within both the width
        // and the height. At width 640 letters are 57.6 wide and 70.4 apart, so no two overlap.
        double inside = -std::max(lx, ly);
        if (inside > 0) {
          double bevel = std::min(1.0, inside / 9.0);
          double light = 0.55 + 0.45 * bevel + 0.25 * std::sin((px + py) * 0.05 + t * 6);
          double gold_r = 235 * light, gold_g = 180 * light, gold_b = 60 * light;
          if (bevel < 1.0) gold_b += 90 * (1 - bevel) * (py < 0 ? 1 : 0.2);
          r = gold_r;
          g = gold_g;
          b = gold_b;
        }
      }
      row[3 * x] = std::uint8_t(std::clamp(b, 0.0, 255.0));
      row[3 * x + 1] = std::uint8_t(std::clamp(g, 0.0, 255.0));
      row[3 * x + 2] = std::uint8_t(std::clamp(r, 0.0, 255.0));
    }
  }
  return img;
}

namespace {

bool spawn(const std::vector<std::string>& argv, int out_fd, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The duplicate on descriptor 1 stays open across exec, while the pipe's own descriptors are
  // close-on-exec and vanish from the child.
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

}  // namespace

bool run_quiet(const std::vector<std::string>& argv) {
  pid_t pid = 0;
  if (!spawn(argv, -1, pid)) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::uint8_t> run_capture(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = 0;
  bool started = spawn(argv, fds[1], pid);
  // The parent must drop its write end before reading, or the loop below would never see end of
  // file.
  close(fds[1]);
  std::vector<std::uint8_t> out;
  if (started) {
    std::uint8_t buffer[1 << 16];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    int status = 0;
    // Waiting comes after the pipe is drained; a child blocked on a full pipe would otherwise
    // never exit.
    waitpid(pid, &status, 0);
  }
  close(fds[0]);
  return out;
}

void write_bytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t n) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, n, f);
  std::fclose(f);
}

}  // namespace bench
