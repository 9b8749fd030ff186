// Rendering benchmark: our renderer (CD3DRender on the stand-in's software rasterizer) against Mesa's
// llvmpipe through EGL on the same title meshes at 640x480, titles scaled to cover about a third of the
// frame, at every quality level a user can choose: 0 "Draft" (one solid Gouraud pass), 1 "Fair" (2x,
// one pass), 2 "Better" (2x, 3 jittered passes; the editor's default output quality, the headline),
// 3 "Best" (2x, 8 passes), 4 (3x, one pass) and 5 "Optimal" (3x, 8 passes). Both sides do the same work
// at each level: render at the scale, the level's jitter points summed, box-filtered down. The title
// turns every frame, as in an exported animation, so neither side can reuse lighting from the frame
// before. Each side's frame ends with the picture in memory: ours in a 24-bit surface, llvmpipe's read
// into a buffer of the caller's (no conversion timed on either side). llvmpipe sums its passes in 8 bits
// a channel, its cheapest accumulation, checked against half floats. Frames of the two sides take turns,
// median frame time; all cores here, one core (both sides) in a child run with LP_NUM_THREADS=1. Every
// frame of the animation is compared as a whole picture (PSNR) at every level; the run fails below
// kFloorDb. Prints frames per second and last "ratio: X" (ours / llvmpipe at the default level 2 on all
// cores, geometric mean over the two titles).
//
//   render_bench [--seconds S]
//   render_bench --ours-only LEVEL [--threads N] [--seconds S]   only our frames at one level, for a profiler
//                                                                (N threads, 0 for all cores)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "engine/glyph/crt_random.h"
#include "engine/render/antialias_settings.h"
#include "engine/render/d3d_render.h"
#include "engine/render/tests/gl_reference_fixture.h"
#include "platform/d3d/thread_pool.h"

extern char** environ;

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kFrames = 24;      // one turn of the animation; frames repeat after it
constexpr double kFloorDb = 40;  // least PSNR between the two pictures of any frame and level
constexpr double kSameDb = 45;   // least PSNR of 8-bit accumulation against half floats (seen: 50.5)
double g_seconds = 1.5;

// Rounds of one frame of each side, as many as fit in about g_seconds; frames per second of each side's
// median frame.
std::pair<double, double> fps_pair(const std::function<void()>& a, const std::function<void()>& b) {
  const auto t0 = std::chrono::steady_clock::now();
  a();
  b();
  const double one = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const int rounds = std::max(9, int(g_seconds / std::max(one, 1e-6)));
  bench::Interleaved t(2);
  t.run(rounds, a, b);
  return {1000.0 / t.median(0), 1000.0 / t.median(1)};
}

// PSNR of two top-down blue, green, red pictures of kW x kH.
double psnr(const std::uint8_t* a, long pitch_a, const std::uint8_t* b, long pitch_b) {
  double se = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW * 3; ++x) {
      const double d = double(a[y * pitch_a + x]) - double(b[y * pitch_b + x]);
      se += d * d;
    }
  const double mse = se / (double(kW) * kH * 3);
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Scales that make each title cover about a third of the frame, as a title sized for the screen does.
title::TitleRecord make_title(int which) {
  title::TitleRecord r;
  r.scale = {2.4f, 2.4f, 2.4f};
  if (which == 1) {
    r.set_text("KESTRIX TITLES IN 3D WITH BEVELS");  // 32 cells, round bevel (the default edge style)
    r.edgeStyle = title::kEdgeRound;
    r.scale = {1.1f, 3.0f, 2.0f};  // two lines' worth of height across the width
  }
  return r;
}

// Frame k of the animation: the title swings about its vertical axis and tips a little.
std::array<float, 3> pose(int k) {
  const double a = 2 * 3.14159265358979 * double(k) / kFrames;
  return {float(0.5 * std::sin(a)), float(0.15 * std::sin(2 * a)), 0.0f};
}

std::vector<std::pair<double, double>> jitter(int level) {
  std::vector<std::pair<double, double>> out;
  for (const auto& p : engine::JitterPoints(level)) out.emplace_back(p.x, p.y);
  return out;
}

// Our renderer: off screen, the anti-aliasing target at the settings, the picture box-filtered into a
// 640x480 surface in memory.
class Ours {
 public:
  explicit Ours(int which) : rec_(make_title(which)), r_(nullptr, &rec_, 24, kW, kH, false) {
    if (!r_.m_initialised) {
      std::fprintf(stderr, "renderer failed: %d %s\n", r_.m_messageId, r_.m_logText.c_str());
      std::exit(1);
    }
    platform::d3d::SurfaceDesc d;
    d.caps = platform::d3d::DDSCAPS_OFFSCREENPLAIN | platform::d3d::DDSCAPS_SYSTEMMEMORY;
    d.width = kW;
    d.height = kH;
    d.format = platform::d3d::format_bgr24();
    r_.m_dd->CreateSurface(d, &out_);
  }
  // Frame k of the animation at the scale and multipass level.
  void frame(int k, int scale, int level) {
    rec_.orientation = pose(k);
    r_.m_scaleInUse = scale;
    r_.m_multipassInUse = level;
    if (r_.UpdateTitleOrientation() != 0 || !r_.RenderOffscreen(kW, kH) ||
        !r_.SubsampleAndConvert(*out_, *r_.m_antiAlias.surface, r_.m_scaleInUse))
      std::exit(1);
  }
  // PSNR of the last frame against a top-down blue, green, red picture.
  double psnr_against(const std::vector<std::uint8_t>& bgr) {
    platform::d3d::SurfaceDesc d;
    if (out_->Lock(nullptr, &d, platform::d3d::DDLOCK_READONLY) != 0) std::exit(1);
    const double db = psnr(d.surface, d.pitch, bgr.data(), kW * 3);
    out_->Unlock();
    return db;
  }
  // The scene as llvmpipe draws it, and its placement in every frame of the animation: the meshes' world
  // matrices and the view volume, which our renderer fits to the title each frame.
  glref::GlScene scene(std::vector<glref::GlScene>& placements) {
    placements.clear();
    for (int k = 0; k < kFrames; ++k) {
      frame(k, 1, 0);
      placements.push_back(glref::scene_from(*r_.m_scene, *r_.m_antiAlias.viewport, true));
      if (k == 0) continue;
      for (auto& m : placements.back().meshes) m = {{}, {}, {}, m.world, {}, {}, 0};  // the corners are frame 0's
    }
    return placements[0];
  }

 private:
  title::TitleRecord rec_;
  engine::CD3DRender r_;
  std::shared_ptr<platform::d3d::Surface> out_;
};

constexpr int kLevels = 6;        // quality levels 0..5
constexpr int kDefaultLevel = 2;  // "Better", the editor's default output quality

// Frames per second of ours and llvmpipe at each quality level, on the threads in force.
struct Figures {
  std::array<double, kLevels> ours{}, peer{};
};

struct Level {
  int scale, multipass;
  std::vector<std::pair<double, double>> points;
};

Level level_work(int level) {
  const engine::AntiAliasSettings a = engine::QualityLevelSettings(level);
  return {a.scale, a.multipass, jitter(a.multipass)};
}

class Title {
 public:
  Title(int which, glref::GlReference& gl) : ours_(which), gl_(gl) { scene_ = ours_.scene(placements_); }

  Figures measure() {
    gl_.load(scene_);
    gl_.set_accumulation(glref::GlReference::Accumulation::Byte);
    Figures f;
    int ko = 0, kp = 0;
    for (int level = 0; level < kLevels; ++level) {
      const Level w = level_work(level);
      std::tie(f.ours[std::size_t(level)], f.peer[std::size_t(level)]) =
          fps_pair([&] { ours_.frame(ko++ % kFrames, w.scale, w.multipass); },
                   [&] { peer_frame(kp++ % kFrames, w.scale, w.points); });
    }
    return f;
  }

  // The least PSNR between the two sides' pictures over the animation, at each level.
  std::array<double, kLevels> least_psnr() {
    gl_.load(scene_);
    gl_.set_accumulation(glref::GlReference::Accumulation::Byte);
    std::array<double, kLevels> least;
    least.fill(99);
    for (int level = 0; level < kLevels; ++level) {
      const Level w = level_work(level);
      for (int k = 0; k < kFrames; ++k) {
        ours_.frame(k, w.scale, w.multipass);
        peer_frame(k, w.scale, w.points);
        least[std::size_t(level)] =
            std::min(least[std::size_t(level)], ours_.psnr_against(glref::bgr_top_down(rgba_, kW, kH)));
      }
    }
    return least;
  }

  // llvmpipe's picture of frame 0 summed in 8 bits against the same in half floats, the least over the
  // levels with more than one pass.
  double byte_against_half() {
    gl_.load(scene_);
    double least = 99;
    for (int level = 0; level < kLevels; ++level) {
      const Level w = level_work(level);
      if (w.points.size() < 2) continue;
      gl_.set_accumulation(glref::GlReference::Accumulation::HalfFloat);
      peer_frame(0, w.scale, w.points);
      const auto half = glref::bgr_top_down(rgba_, kW, kH);
      gl_.set_accumulation(glref::GlReference::Accumulation::Byte);
      peer_frame(0, w.scale, w.points);
      least = std::min(least, psnr(glref::bgr_top_down(rgba_, kW, kH).data(), kW * 3, half.data(), kW * 3));
    }
    return least;
  }

 private:
  void peer_frame(int k, int scale, const std::vector<std::pair<double, double>>& j) {
    gl_.place(placements_[std::size_t(k)]);
    gl_.render_into(kW, kH, scale, j, rgba_);
  }

  Ours ours_;
  glref::GlReference& gl_;
  glref::GlScene scene_;
  std::vector<glref::GlScene> placements_;
  std::vector<std::uint8_t> rgba_;  // llvmpipe's read-back, kept across frames as our surface is
};

// The child run: both sides on one thread, figures of both titles on standard output.
int one_core_child() {
  platform::d3d::set_render_threads(1);
  glref::GlReference gl;
  if (!gl.ok()) return 2;
  for (int t = 0; t < 2; ++t) {
    Title title(t, gl);
    const Figures f = title.measure();
    for (int level = 0; level < kLevels; ++level)
      std::printf("%f %f ", f.ours[std::size_t(level)], f.peer[std::size_t(level)]);
    std::printf("\n");
  }
  return 0;
}

std::vector<Figures> one_core() {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return {};
  self.resize(std::size_t(n));
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env.emplace_back(*e);
  env.emplace_back("LP_NUM_THREADS=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string secs = std::to_string(g_seconds);
  std::vector<std::string> args = {self, "--one-core", "--seconds", secs};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t k; rc == 0 && (k = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(k));
  close(fds[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  std::vector<Figures> f;
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return f;
  const char* p = out.c_str();
  for (int i = 0; i < 2; ++i) {
    Figures x;
    bool read = true;
    for (int level = 0; level < kLevels && read; ++level) {
      int used = 0;
      read = std::sscanf(p, "%lf %lf%n", &x.ours[std::size_t(level)], &x.peer[std::size_t(level)], &used) == 2;
      p += used;
    }
    if (!read) break;
    f.push_back(x);
  }
  return f;
}

}  // namespace

// Our frames alone at one level for about g_seconds, both titles in turn: what a profiler attaches to.
int ours_only(int level, int threads) {
  platform::d3d::set_render_threads(threads);
  const Level w = level_work(level);
  Ours titles[2] = {Ours(0), Ours(1)};
  int frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  double seconds = 0;
  for (; seconds < g_seconds; ++frames) {
    titles[frames % 2].frame(frames / 2 % kFrames, w.scale, w.multipass);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  std::printf("ours alone, level %d: %.2f fps over %d frames\n", level, frames / seconds, frames);
  return 0;
}

int main(int argc, char** argv) {
  bool child = false;
  int only = -1, threads = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--one-core")) child = true;
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) g_seconds = std::atof(argv[++i]);
    if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::max(0, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--ours-only") && i + 1 < argc) only = std::clamp(std::atoi(argv[++i]), 0, kLevels - 1);
  }
  engine::glyph::crt_pin_seed(1u);
  if (child) return one_core_child();
  if (only >= 0) return ours_only(only, threads);

  glref::GlReference gl;
  if (!gl.ok()) {
    std::fprintf(stderr, "llvmpipe through EGL is not available: %s\n", gl.why().c_str());
    return 1;
  }
  platform::d3d::set_render_threads(0);
  const char* names[2] = {"default title (ZINNIA 3D)", "32 characters, round bevel"};
  const char* level_names[kLevels] = {"0 Draft (1x, 1 pass)",  "1 Fair (2x, 1 pass)", "2 Better (2x, 3 passes)",
                                      "3 Best (2x, 8 passes)", "4 (3x, 1 pass)",      "5 Optimal (3x, 8 passes)"};
  std::vector<Figures> all;
  std::vector<std::array<double, kLevels>> least;
  std::vector<double> accumulation;
  for (int t = 0; t < 2; ++t) {
    Title title(t, gl);
    all.push_back(title.measure());
    least.push_back(title.least_psnr());
    accumulation.push_back(title.byte_against_half());
  }
  const std::vector<Figures> one = one_core();
  if (one.size() != 2) {
    std::fprintf(stderr, "the one-core run failed\n");
    return 1;
  }

  std::printf("renderer benchmark, %dx%d, %d cores, the title turning over %d frames; peer: %s\n", kW, kH,
              platform::d3d::render_threads(), kFrames, gl.renderer().c_str());
  std::printf("both sides at each quality level: render at the scale, sum the jittered passes, box-filter down\n");
  std::printf("%-28s %-26s %-8s %12s %12s %8s %9s\n", "title", "quality level", "threads", "ours fps", "llvmpipe fps",
              "ratio", "PSNR dB");
  std::array<double, kLevels> log_all{}, log_one{};
  bool same = true;
  for (int t = 0; t < 2; ++t) {
    const Figures &a = all[std::size_t(t)], &o = one[std::size_t(t)];
    for (int level = 0; level < kLevels; ++level) {
      const std::size_t l = std::size_t(level);
      const double db = least[std::size_t(t)][l];
      for (const auto& [threads, f] : {std::pair<const char*, const Figures*>{"all", &a}, {"one", &o}}) {
        const double ours = f->ours[l], peer = f->peer[l];
        std::printf("%-28s %-26s %-8s %12.2f %12.2f %8.2f %9.2f\n", names[t], level_names[level], threads, ours, peer,
                    peer > 0 ? ours / peer : 0.0, db);
      }
      log_all[l] += std::log(a.ours[l] / a.peer[l]);
      log_one[l] += std::log(o.ours[l] / o.peer[l]);
      same = same && db >= kFloorDb;
    }
    std::printf(
        "%-28s pictures: least PSNR over the frames and levels %.2f dB, floor %.0f dB; llvmpipe's 8-bit sums "
        "against half floats %.2f dB\n",
        names[t], *std::min_element(least[std::size_t(t)].begin(), least[std::size_t(t)].end()), kFloorDb,
        accumulation[std::size_t(t)]);
    same = same && accumulation[std::size_t(t)] >= kSameDb;
  }
  if (!same) {
    std::fprintf(stderr, "the pictures differ\n");
    return 1;
  }
  std::printf("ratio by level (geometric mean over the titles), all cores / one core:\n");
  for (int level = 0; level < kLevels; ++level)
    std::printf("  %-26s %6.3f %6.3f%s\n", level_names[level], std::exp(log_all[std::size_t(level)] / 2),
                std::exp(log_one[std::size_t(level)] / 2), level == kDefaultLevel ? "   (the default)" : "");
  std::printf("one-core ratio (level %d, the default): %.3f\n", kDefaultLevel, std::exp(log_one[kDefaultLevel] / 2));
  std::printf("ratio: %.3f\n", std::exp(log_all[kDefaultLevel] / 2));
  return 0;
}
