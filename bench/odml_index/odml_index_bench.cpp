// OpenDML index memory benchmark: AVI files of 1.6 MB and 16 MB whose super index names one 8,000-entry
// index part 100,000 and 1,000,000 times (one frame of 4 x 4 pixels), read for their file information by
// viohost through aviplug.vio and by ffprobe, each program run apart. The figures are each program's peak
// resident memory, and that above its own on a plain one-frame AVI (what the index costs: the libraries
// both load take the rest); the runs take turns, median of five. Each run's answer is read: both must give
// the one 4 x 4 frame the file holds. Our goal: the 16 MB file read in under 100 MB in all; the run fails
// past it. Last line "ratio: X" = ffprobe's peak / ours, for the 16 MB file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "bench/common/temp_dir.h"
#include "platform/vfw/tests/odml_fixture.h"

extern char** environ;

namespace {

constexpr int kRounds = 5;
constexpr double kGoalMiB = 100;

struct Run {
  double peak_mib = -1;  // -1 when the program failed
  std::string output;
};

// One program's run: its peak resident memory and what it wrote on standard output.
Run run(const std::vector<std::string>& args, const std::string& output_file) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  Run r;
  if (rc != 0) return r;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  r.peak_mib = usage.ru_maxrss / 1024.0;
  std::ifstream in(output_file);
  r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

bool says_all(const std::string& output, std::initializer_list<const char*> lines) {
  return std::all_of(lines.begin(), lines.end(), [&](const char* l) { return output.find(l) != std::string::npos; });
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
  const std::string answer = (dir.path() / "answer.txt").string();
  // Our run: peak memory, failed (-1) unless viohost read the one 4 x 4 frame.
  auto ours = [&](const std::string& f) {
    Run r = run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "info", f}, answer);
    if (r.peak_mib >= 0 && !says_all(r.output, {"size: 4 x 4,", "frames: 1\n"})) {
      std::printf("viohost read %s wrongly:\n%s", f.c_str(), r.output.c_str());
      r.peak_mib = -1;
    }
    return r.peak_mib;
  };
  auto peer = [&](const std::string& f) {
    Run r = run({"ffprobe", "-v", "error", "-show_streams", f}, answer);
    if (r.peak_mib >= 0 && !says_all(r.output, {"width=4\n", "height=4\n"})) {
      std::printf("ffprobe read %s wrongly:\n%s", f.c_str(), r.output.c_str());
      r.peak_mib = -1;
    }
    return r.peak_mib;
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
          our_runs.push_back(ours(f.path));
          our_plain.push_back(ours(plain));
        } else {
          peer_runs.push_back(peer(f.path));
          peer_plain.push_back(peer(plain));
        }
      }
    }
    const double o = bench::median_of(our_runs), op = bench::median_of(our_plain), p = bench::median_of(peer_runs),
                 pp = bench::median_of(peer_plain);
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
