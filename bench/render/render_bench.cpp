// Rendering benchmark: our renderer (CD3DRender on the stand-in's software rasterizer) against Mesa's
// llvmpipe through EGL on the same title meshes at 640x480, titles scaled to cover about a third of the
// frame: one solid Gouraud pass, and quality level 5 (scale 3, 8 jittered passes accumulated, box-filtered
// down), all cores and then one core for both. Both produce the picture in memory, and the two pictures
// are compared (silhouette overlap, share of the frame covered). Frames of the two sides are timed in
// interleaved rounds, median frame time. Prints frames per second and last "ratio: X" (ours / llvmpipe at
// level 5 on all cores, geometric mean over the two titles).
//
//   render_bench [--seconds S]          (llvmpipe's one-core figures come from a child run with LP_NUM_THREADS=1)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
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
double g_seconds = 1.5;

// Rounds of one frame of each side, as many as fit in about g_seconds; frames per second of each side's
// median frame.
std::pair<double, double> fps_pair(const std::function<void()>& a, const std::function<void()>& b) {
  const auto t0 = std::chrono::steady_clock::now();
  a();
  b();
  const double one = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const int rounds = std::max(5, int(g_seconds / std::max(one, 1e-6)));
  bench::Interleaved t(2);
  t.run(rounds, a, b);
  return {1000.0 / t.median(0), 1000.0 / t.median(1)};
}

// Lit pixels of a top-down blue, green, red picture of kW x kH.
std::vector<bool> silhouette(const std::uint8_t* p, long pitch) {
  std::vector<bool> lit(std::size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint8_t* q = p + y * pitch + x * 3;
      lit[std::size_t(y) * kW + x] = q[0] + q[1] + q[2] > 24;
    }
  return lit;
}

struct Overlap {
  double iou = 0, covered = 0;
};

Overlap compare(const std::vector<bool>& a, const std::vector<bool>& b) {
  long both = 0, either = 0, lit = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
    lit += a[i];
  }
  return {either ? double(both) / double(either) : 0, double(lit) / double(a.size())};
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

std::vector<std::pair<double, double>> jitter(int level) {
  std::vector<std::pair<double, double>> out;
  for (const auto& p : engine::JitterPoints(level)) out.emplace_back(p.x, p.y);
  return out;
}

struct Figures {
  double solid = 0, level5 = 0;
};

// Our renderer: off screen, the anti-aliasing target at the settings, the picture box-filtered into a
// 640x480 surface in memory.
class Ours {
 public:
  explicit Ours(title::TitleRecord& rec) : r_(nullptr, &rec, 24, kW, kH, false) {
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
  void frame(int scale, int level) {
    r_.m_scaleInUse = scale;
    r_.m_multipassInUse = level;
    if (!r_.RenderOffscreen(kW, kH) || !r_.SubsampleAndConvert(*out_, *r_.m_antiAlias.surface, r_.m_scaleInUse))
      std::exit(1);
  }
  std::vector<bool> picture() {
    platform::d3d::SurfaceDesc d;
    if (out_->Lock(nullptr, &d, platform::d3d::DDLOCK_READONLY) != 0) std::exit(1);
    auto lit = silhouette(d.surface, d.pitch);
    out_->Unlock();
    return lit;
  }

 private:
  engine::CD3DRender r_;
  std::shared_ptr<platform::d3d::Surface> out_;
};

std::vector<glref::GlScene> scenes_for_gl() {
  std::vector<glref::GlScene> out;
  for (int t = 0; t < 2; ++t) {
    title::TitleRecord rec = make_title(t);
    engine::CD3DRender r(nullptr, &rec, 24, kW, kH, false);
    r.m_scaleInUse = 1;
    r.m_multipassInUse = 0;
    r.RenderOffscreen(kW, kH);  // sets the view volume of the target
    out.push_back(glref::scene_from(*r.m_scene, *r.m_antiAlias.viewport, true));
  }
  return out;
}

// llvmpipe alone, for the child run on one core.
Figures theirs(glref::GlReference& gl, const glref::GlScene& scene) {
  gl.load(scene);
  const auto j8 = jitter(4);
  Figures f;
  for (int level = 0; level < 2; ++level) {
    auto frame = [&] { level ? gl.render(kW, kH, 3, j8) : gl.render(kW, kH, 1, {{0.0, 0.0}}); };
    frame();
    bench::Interleaved t(1);
    t.run(std::max(5, int(g_seconds * 20)), frame);
    (level ? f.level5 : f.solid) = 1000.0 / t.median(0);
  }
  return f;
}

int gl_single_child() {
  glref::GlReference gl;
  if (!gl.ok()) return 2;
  const auto scenes = scenes_for_gl();
  for (const auto& s : scenes) {
    const Figures f = theirs(gl, s);
    std::printf("%f %f\n", f.solid, f.level5);
  }
  return 0;
}

std::vector<Figures> gl_single() {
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
  std::vector<std::string> args = {self, "--gl-single", "--seconds", secs};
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
  if (rc == 0) waitpid(pid, nullptr, 0);
  std::vector<Figures> f;
  const char* p = out.c_str();
  for (int i = 0; i < 2; ++i) {
    Figures x;
    int used = 0;
    if (std::sscanf(p, "%lf %lf%n", &x.solid, &x.level5, &used) != 2) break;
    p += used;
    f.push_back(x);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  bool child = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--gl-single")) child = true;
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) g_seconds = std::atof(argv[++i]);
  }
  engine::glyph::crt_pin_seed(1u);
  if (child) return gl_single_child();

  glref::GlReference gl;
  if (!gl.ok()) {
    std::fprintf(stderr, "llvmpipe through EGL is not available: %s\n", gl.why().c_str());
    return 1;
  }
  const auto scenes = scenes_for_gl();
  const char* names[2] = {"default title (ZINNIA 3D)", "32 characters, round bevel"};
  std::vector<Figures> ours_all, gl_all, ours_one;
  std::vector<Overlap> overlap;
  const auto j8 = jitter(4);
  for (int t = 0; t < 2; ++t) {
    platform::d3d::set_render_threads(0);
    title::TitleRecord rec = make_title(t);
    Ours o(rec);
    gl.load(scenes[t]);
    Figures mine, peer;
    std::tie(mine.solid, peer.solid) = fps_pair([&] { o.frame(1, 0); }, [&] { gl.render(kW, kH, 1, {{0.0, 0.0}}); });
    std::tie(mine.level5, peer.level5) = fps_pair([&] { o.frame(3, 4); }, [&] { gl.render(kW, kH, 3, j8); });
    // The level-5 pictures of both, compared.
    o.frame(3, 4);
    const auto theirs_picture = gl.render(kW, kH, 3, j8);
    overlap.push_back(compare(o.picture(), silhouette(theirs_picture.data(), kW * 3)));
    ours_all.push_back(mine);
    gl_all.push_back(peer);
    platform::d3d::set_render_threads(1);
    title::TitleRecord rec1 = make_title(t);
    Ours one(rec1);
    Figures single;
    bench::Interleaved t1(2);
    t1.run(std::max(5, int(g_seconds * 4)), [&] { one.frame(1, 0); }, [&] { one.frame(3, 4); });
    single.solid = 1000.0 / t1.median(0);
    single.level5 = 1000.0 / t1.median(1);
    ours_one.push_back(single);
  }
  platform::d3d::set_render_threads(0);
  const std::vector<Figures> gl_one = gl_single();

  std::printf("renderer benchmark, %dx%d, %d cores; peer: %s\n", kW, kH, platform::d3d::render_threads(),
              gl.renderer().c_str());
  std::printf("%-28s %-22s %-10s %12s %12s %8s\n", "title", "work", "threads", "ours fps", "llvmpipe fps", "ratio");
  double log_sum = 0;
  for (int t = 0; t < 2; ++t) {
    auto row = [&](const char* work, const char* threads, double a, double b) {
      std::printf("%-28s %-22s %-10s %12.2f %12.2f %8.2f\n", names[t], work, threads, a, b, b > 0 ? a / b : 0.0);
    };
    row("solid Gouraud pass", "all", ours_all[t].solid, gl_all[t].solid);
    row("level 5 (3x, 8 passes)", "all", ours_all[t].level5, gl_all[t].level5);
    const Figures g1 = t < int(gl_one.size()) ? gl_one[t] : Figures{};
    row("solid Gouraud pass", "one", ours_one[t].solid, g1.solid);
    row("level 5 (3x, 8 passes)", "one", ours_one[t].level5, g1.level5);
    log_sum += std::log(ours_all[t].level5 / gl_all[t].level5);
    std::printf("%-28s pictures: silhouettes overlap %.3f (IoU), title covers %.1f %% of the frame\n", names[t],
                overlap[std::size_t(t)].iou, 100 * overlap[std::size_t(t)].covered);
    if (overlap[std::size_t(t)].iou < 0.95) {
      std::fprintf(stderr, "the two pictures differ\n");
      return 1;
    }
  }
  std::printf("ratio: %.3f\n", std::exp(log_sum / 2));
  return 0;
}
