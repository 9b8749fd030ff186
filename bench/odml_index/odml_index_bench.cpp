// OpenDML index memory benchmark: AVI files of 1.6 MB and 16 MB whose super index names one 8,000-entry
// index part 100,000 and 1,000,000 times (one frame of 4 x 4 pixels), read for their file information by
// viohost through aviplug.vio and by ffprobe, each program run apart. The figures are each program's peak
// resident memory, and that above its own on a plain one-frame AVI (what the index costs: the libraries
// both load take the rest); the runs take turns, median of five. Our goal: the 16 MB file read in under
// 100 MB in all; the run fails past it. Last line "ratio: X" = ffprobe's peak / ours, for the 16 MB file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/temp_dir.h"
#include "platform/vfw/tests/odml_fixture.h"

extern char** environ;

namespace {

constexpr int kRounds = 5;
constexpr double kGoalMiB = 100;

// Peak resident memory of one run in MiB (-1 when it failed), its output thrown away.
double peak_mib(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) return -1;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss / 1024.0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main() {
  bench::TempDir dir("odml-index-bench");
  const std::string plain = (dir.path() / "plain.avi").string();
  struct File {
    const char* label;
    std::string path;
  } files[] = {{"1.6 MB, 100,000 names", (dir.path() / "small.avi").string()},
               {"16 MB, 1,000,000 names", (dir.path() / "large.avi").string()}};
  // Made by a process of its own: a program started from this one counts this one's peak as its own, so
  // this one stays small.
  const pid_t maker = ::fork();
  if (maker == 0) {
    write(plain, vfw_test::odml_part_named_often(1, 1));
    write(files[0].path, vfw_test::odml_part_named_often(100000, 8000));
    write(files[1].path, vfw_test::odml_part_named_often(1000000, 8000));
    ::_exit(0);
  }
  int made = 0;
  if (::waitpid(maker, &made, 0) != maker || !WIFEXITED(made) || WEXITSTATUS(made) != 0) return 1;
  auto ours = [](const std::string& f) {
    return std::vector<std::string>{VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "info", f};
  };
  auto peer = [](const std::string& f) {
    return std::vector<std::string>{"ffprobe", "-v", "error", "-show_streams", f};
  };

  std::printf("%-26s %12s %12s %12s %12s\n", "file", "ours MiB", "above plain", "ffprobe MiB", "above plain");
  bool failed = false;
  double ratio = 0;
  for (const File& f : files) {
    std::vector<double> our_runs, our_plain, peer_runs, peer_plain;
    for (int round = 0; round < kRounds; ++round) {
      // Each contender follows the other equally often.
      const bool ours_first = round % 2 == 0;
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == ours_first) {
          our_runs.push_back(peak_mib(ours(f.path)));
          our_plain.push_back(peak_mib(ours(plain)));
        } else {
          peer_runs.push_back(peak_mib(peer(f.path)));
          peer_plain.push_back(peak_mib(peer(plain)));
        }
      }
    }
    const double o = median(our_runs), op = median(our_plain), p = median(peer_runs), pp = median(peer_plain);
    if (o < 0 || op < 0 || p < 0 || pp < 0) {
      std::printf("%-26s a run failed (ours %.1f, ffprobe %.1f)\n", f.label, o, p);
      return 1;
    }
    std::printf("%-26s %12.1f %12.1f %12.1f %12.1f\n", f.label, o, o - op, p, p - pp);
    if (&f == &files[1]) {
      failed = o > kGoalMiB;
      ratio = p / o;
    }
  }
  if (failed) std::printf("the 16 MB file takes more than %.0f MiB\n", kGoalMiB);
  std::printf("ratio: %.2f\n", ratio);
  return failed ? 1 : 0;
}
