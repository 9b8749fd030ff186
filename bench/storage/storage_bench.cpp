// Compound-file saving: a file of 1000 streams of 20 KB written once, then one stream changed and
// committed in place (ours: open, write the stream, commit, close), against libgsf, which can only write a
// compound file anew, and against the floor of any such save: a plain write of the stream's bytes into a
// file and fdatasync. Both sides flush the file to disk as a crash-safe save must; the unflushed figures
// are shown too. A save that survives a crash at any moment cannot go below a second floor: the bytes and
// fdatasync, then the header that makes them current and fdatasync again (the header must not reach the
// disk before what it points to).
// Our open is timed warm and cold. Warm: the process committed the file last, and its kept state (see
// platform/storage/cfb_state_cache.h) spares the open everything but the 512-byte header. Cold: the file's
// time was changed from outside before the open, as another program's save would leave it, so the open
// reads and checks the whole FAT and directory.
// Contenders take turns in a balanced order (each follows every other equally often), medians. Then the
// same commit, warm and cold, in files of 100, 1,000 and 10,000 streams beside the floor: its cost must
// follow the change, not the file.
// Last lines: growth = the commit at 10,000 streams / at 1,000, warm and cold; ratio = the floor / our warm
// one-stream commit at 1,000 streams (1 would be a commit as cheap as a bare write).
#include <fcntl.h>
#include <gsf/gsf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "bench/common/temp_dir.h"
#include "platform/storage/compound_file.h"

namespace {

using namespace platform::storage;
using Clock = std::chrono::steady_clock;

constexpr int kStreams = 1000;
constexpr std::size_t kStreamSize = 20 * 1024;
constexpr int kRounds = 5;

std::vector<std::uint8_t> content(int i, int version) {
  std::vector<std::uint8_t> b(kStreamSize);
  std::uint32_t x = static_cast<std::uint32_t>(i * 7919 + version * 104729 + 1);
  for (auto& v : b) v = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  return b;
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

using bench::median_of;

// The floor: the changed stream's bytes written over their place in an existing file, then fdatasync. With
// `header`, the crash-safe floor: then a header-sized write at the start of the file and fdatasync again.
double plain_write(const std::filesystem::path& path, int round, bool header) {
  auto data = content(round * 37 % kStreams, round + 1);
  const std::vector<std::uint8_t> head(512, static_cast<std::uint8_t>(round));
  auto t = Clock::now();
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0 ||
      ::pwrite(fd, data.data(), data.size(), off_t(round * 37 % kStreams) * off_t(kStreamSize)) !=
          ssize_t(data.size()) ||
      ::fdatasync(fd) != 0)
    std::abort();
  if (header && (::pwrite(fd, head.data(), head.size(), 0) != ssize_t(head.size()) || ::fdatasync(fd) != 0))
    std::abort();
  ::close(fd);
  return ms_since(t);
}

void fsync_path(const std::filesystem::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fdatasync(fd);
    ::close(fd);
  }
}

double ours_write_all(const std::filesystem::path& path, bool durable, int streams = kStreams) {
  auto t = Clock::now();
  std::unique_ptr<CompoundFile> f;
  if (CompoundFile::create(path, f, {durable, nullptr}) != Status::Ok) std::abort();
  for (int i = 0; i < streams; ++i) {
    std::unique_ptr<Stream> s;
    f->root().create_stream("CKItem " + std::to_string(i), s);
    s->write(content(i, 0));
  }
  if (f->commit() != Status::Ok) std::abort();
  return ms_since(t);
}

// A change from outside: the file's modification time moved on, so no state this process kept of it holds.
void touch_from_outside(const std::filesystem::path& path) {
  const timespec now[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  if (::utimensat(AT_FDCWD, path.c_str(), now, 0) != 0) std::abort();
}

enum class Open { Warm, Cold };

double ours_change_one(const std::filesystem::path& path, int round, bool durable, int streams = kStreams,
                       Open how = Open::Warm) {
  auto data = content(round * 37 % streams, round + 1);
  if (how == Open::Cold) touch_from_outside(path);
  auto t = Clock::now();
  std::unique_ptr<CompoundFile> f;
  if (CompoundFile::open(path, f, {durable, nullptr}) != Status::Ok) std::abort();
  std::unique_ptr<Stream> s;
  f->root().open_stream("CKItem " + std::to_string(round * 37 % streams), s);
  s->write(data);
  if (f->commit() != Status::Ok) std::abort();
  return ms_since(t);
}

double gsf_write_all(const std::filesystem::path& path, bool durable, int version) {
  std::vector<std::vector<std::uint8_t>> all;
  all.reserve(kStreams);
  for (int i = 0; i < kStreams; ++i) all.push_back(content(i, i == version ? 1 : 0));
  auto t = Clock::now();
  GError* err = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &err);
  if (!sink) std::abort();
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  g_object_unref(sink);
  for (int i = 0; i < kStreams; ++i) {
    GsfOutput* child = gsf_outfile_new_child(ole, ("CKItem " + std::to_string(i)).c_str(), FALSE);
    gsf_output_write(child, all[i].size(), all[i].data());
    gsf_output_close(child);
    g_object_unref(child);
  }
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  if (durable) fsync_path(path);
  return ms_since(t);
}

bool ours_reads_back(const std::filesystem::path& path, int streams = kStreams) {
  std::unique_ptr<CompoundFile> f;
  if (CompoundFile::open_read_only(path, f) != Status::Ok) return false;
  return f->root().elements().size() == std::size_t(streams);
}

constexpr int kGrowthSizes[] = {100, 1000, 10000};
constexpr int kGrowthRounds = 21;

}  // namespace

int main() {
  const bench::TempDir temp("kx-storage-bench");
  const auto& dir = temp.path();
  auto ours = dir / "ours.cfb";
  auto theirs = dir / "gsf.cfb";
  auto plain = dir / "plain.bin";
  {
    std::vector<std::uint8_t> zeros(kStreamSize * kStreams);
    const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, zeros.data(), zeros.size()) != ssize_t(zeros.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
  }

  std::vector<double> oursAll;
  for (int r = 0; r < 3; ++r) oursAll.push_back(ours_write_all(ours, true));
  int round = 0, plainRound = 0, orderedRound = 0, gsfRound = 0;
  bench::Interleaved flushed(5), unflushed(2);
  flushed.run(
      4 * kRounds, [&] { ours_change_one(ours, round++, true); },
      [&] { ours_change_one(ours, round++, true, kStreams, Open::Cold); },
      [&] { plain_write(plain, plainRound++, false); }, [&] { plain_write(plain, orderedRound++, true); },
      [&] { gsf_write_all(theirs, true, gsfRound++ % kRounds); });
  unflushed.run(
      4 * kRounds, [&] { ours_change_one(ours, 100 + round++, false); },
      [&] { gsf_write_all(theirs, false, gsfRound++ % kRounds); });
  bool ok = ours_reads_back(ours) && ours_reads_back(theirs);

  std::vector<std::filesystem::path> grown;
  for (int n : kGrowthSizes) {
    grown.push_back(dir / ("grown-" + std::to_string(n) + ".cfb"));
    ours_write_all(grown.back(), true, n);
  }
  // Warm and cold commits of the three files share them: a cold open leaves the file warm for the next.
  int growthRound = 0, growthFloorRound = 0;
  std::vector<std::function<void()>> growthRuns;
  for (Open how : {Open::Warm, Open::Cold})
    for (int k = 0; k < 3; ++k)
      growthRuns.push_back(
          [&, k, how] { ours_change_one(grown[std::size_t(k)], growthRound++, true, kGrowthSizes[k], how); });
  growthRuns.push_back([&] { plain_write(plain, growthFloorRound++, false); });
  bench::Interleaved growth(growthRuns.size());
  growth.run_all(kGrowthRounds, growthRuns);
  for (int k = 0; k < 3; ++k) ok = ok && ours_reads_back(grown[std::size_t(k)], kGrowthSizes[k]);
  auto oursSize = std::filesystem::file_size(ours);
  auto gsfSize = std::filesystem::file_size(theirs);
  const double floorMs = growth.median(6);

  std::printf("compound file: %d streams of %zu bytes (median of %zu balanced interleaved runs)\n", kStreams,
              kStreamSize, flushed.samples(0).size());
  std::printf("%-60s %10s\n", "operation", "ms");
  std::printf("%-60s %10.2f\n", "ours: write whole file, flushed", median_of(oursAll));
  std::printf("%-60s %10.2f\n", "ours: open warm, change one stream, commit, flushed", flushed.median(0));
  std::printf("%-60s %10.2f\n", "ours: open cold, change one stream, commit, flushed", flushed.median(1));
  std::printf("%-60s %10.2f\n", "ours: open warm, change one stream, commit, unflushed", unflushed.median(0));
  std::printf("%-60s %10.2f\n", "floor: write the stream's bytes, fdatasync", flushed.median(2));
  std::printf("%-60s %10.2f\n", "crash-safe floor: bytes, fdatasync, header, fdatasync", flushed.median(3));
  std::printf("%-60s %10.2f\n", "libgsf: write whole file anew, flushed", flushed.median(4));
  std::printf("%-60s %10.2f\n", "libgsf: write whole file anew, unflushed", unflushed.median(1));
  std::printf("file sizes after the runs: ours %ju bytes, libgsf %ju bytes; both read back: %s\n",
              static_cast<std::uintmax_t>(oursSize), static_cast<std::uintmax_t>(gsfSize), ok ? "yes" : "NO");
  std::printf("libgsf re-write / our warm commit: %.2f flushed, %.2f unflushed\n",
              flushed.median(4) / flushed.median(0), unflushed.median(1) / unflushed.median(0));
  std::printf("crash-safe floor / our commit: %.2f warm, %.2f cold\n", flushed.median(3) / flushed.median(0),
              flushed.median(3) / flushed.median(1));
  std::printf("floor / our cold commit: %.2f\n", flushed.median(2) / flushed.median(1));
  std::printf("\none stream changed and committed, flushed, by file size (median of %zu balanced interleaved runs)\n",
              growth.samples(0).size());
  std::printf("%-10s %10s %14s %12s %14s %12s\n", "streams", "file MB", "warm ms", "floor/warm", "cold ms",
              "floor/cold");
  for (std::size_t k = 0; k < 3; ++k)
    std::printf("%-10d %10.1f %14.2f %12.2f %14.2f %12.2f\n", kGrowthSizes[k],
                std::filesystem::file_size(grown[k]) / 1e6, growth.median(k), floorMs / growth.median(k),
                growth.median(k + 3), floorMs / growth.median(k + 3));
  std::printf("%-10s %10s %14.2f\n", "floor", "", floorMs);
  std::printf("growth: %.2f warm, %.2f cold (the commit at 10,000 streams / at 1,000)\n",
              growth.median(2) / growth.median(1), growth.median(5) / growth.median(4));
  std::printf("ratio: %.2f\n", flushed.median(2) / flushed.median(0));
  return ok ? 0 : 1;
}
