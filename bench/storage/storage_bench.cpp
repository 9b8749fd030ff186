// Compound-file saving: a file of 1000 streams of 20 KB written once, then one stream changed and
// committed in place (ours: open, write the stream, commit, close), against libgsf, which can only write a
// compound file anew, and against the floor of any such save: a plain write of the stream's bytes into a
// file and fdatasync. Both sides flush the file to disk as a crash-safe save must; the unflushed figures
// are shown too. Beside them, not a floor, the two flushes a save that survives a crash at any moment makes
// (the bytes and fdatasync, then the header that makes them current and fdatasync again: the header must
// not reach the disk before what it points to): our commit makes the same two, so the two times differ by
// how long the disk takes to flush, more than by the bytes written, and either may come out ahead.
// Our open is timed warm and cold. Warm: the process committed the file last, and its kept state (see
// platform/storage/cfb_state_cache.h) spares the open everything but the 512-byte header. Cold: the file's
// time was changed from outside before the open, as another program's save would leave it, so the open
// reads and checks the whole FAT and directory.
// Contenders take turns in a balanced order (each follows every other equally often), medians. Then the
// same commit, warm and cold, in files of 100, 1,000 and 10,000 streams beside the floor: its cost must
// follow the change, not the file.
// After the runs every file is read back: ours through libgsf's reader (apart from our code and what it keeps
// in the process), libgsf's through ours, and every stream must hold the bytes it was given last.
// Last lines: growth = the commit at 10,000 streams / at 1,000, warm and cold; ratio = the floor / our warm
// one-stream commit at 1,000 streams (1 would be a commit as cheap as a bare write).
#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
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
// `header`, the two flushes of a crash-safe save: then a header-sized write at the start of the file and
// fdatasync again.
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

// The version of each stream of one of our files, as content() takes it: what the file must hold.
using Versions = std::vector<int>;

double ours_write_all(const std::filesystem::path& path, bool durable, Versions& versions, int streams = kStreams) {
  versions.assign(std::size_t(streams), 0);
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

double ours_change_one(const std::filesystem::path& path, int round, bool durable, Versions& versions,
                       int streams = kStreams, Open how = Open::Warm) {
  const int changed = round * 37 % streams;
  auto data = content(changed, round + 1);
  if (how == Open::Cold) touch_from_outside(path);
  auto t = Clock::now();
  std::unique_ptr<CompoundFile> f;
  if (CompoundFile::open(path, f, {durable, nullptr}) != Status::Ok) std::abort();
  std::unique_ptr<Stream> s;
  f->root().open_stream("CKItem " + std::to_string(changed), s);
  s->write(data);
  if (f->commit() != Status::Ok) std::abort();
  const double ms = ms_since(t);
  versions[std::size_t(changed)] = round + 1;
  return ms;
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

// Why a file read back does not hold what it was given, or empty when it does.
std::string mismatch(const std::filesystem::path& path, int stream, const char* what) {
  return path.filename().string() + ": stream " + std::to_string(stream) + " " + what;
}

// One of our files read through libgsf's reader: `versions.size()` streams, each with its version's bytes.
std::string gsf_reads_back(const std::filesystem::path& path, const Versions& versions) {
  GError* err = nullptr;
  GsfInput* input = gsf_input_stdio_new(path.c_str(), &err);
  if (!input) return path.filename().string() + ": libgsf cannot open it";
  GsfInfile* ole = gsf_infile_msole_new(input, &err);
  g_object_unref(input);
  if (!ole) return path.filename().string() + ": libgsf does not read it as a compound file";
  std::string why;
  if (gsf_infile_num_children(ole) != int(versions.size())) why = path.filename().string() + ": streams missing";
  std::vector<std::uint8_t> got(kStreamSize);
  for (std::size_t i = 0; i < versions.size() && why.empty(); ++i) {
    GsfInput* child = gsf_infile_child_by_name(ole, ("CKItem " + std::to_string(i)).c_str());
    if (!child) {
      why = mismatch(path, int(i), "missing");
      break;
    }
    if (gsf_input_size(child) != gsf_off_t(kStreamSize) || !gsf_input_read(child, kStreamSize, got.data()) ||
        got != content(int(i), versions[i]))
      why = mismatch(path, int(i), "does not hold its last bytes");
    g_object_unref(child);
  }
  g_object_unref(ole);
  return why;
}

// libgsf's file read through our reader: stream `version` holds version 1, the others version 0.
std::string ours_reads_back(const std::filesystem::path& path, int version) {
  std::unique_ptr<CompoundFile> f;
  if (CompoundFile::open_read_only(path, f) != Status::Ok) return path.filename().string() + ": cannot be read";
  if (f->root().elements().size() != std::size_t(kStreams)) return path.filename().string() + ": streams missing";
  std::vector<std::uint8_t> got;
  for (int i = 0; i < kStreams; ++i) {
    std::unique_ptr<Stream> s;
    if (f->root().open_stream("CKItem " + std::to_string(i), s) != Status::Ok) return mismatch(path, i, "missing");
    if (s->read_all(got) != Status::Ok || got != content(i, i == version ? 1 : 0))
      return mismatch(path, i, "does not hold its bytes");
  }
  return {};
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
  Versions oursVersions;
  for (int r = 0; r < 3; ++r) oursAll.push_back(ours_write_all(ours, true, oursVersions));
  int round = 0, plainRound = 0, orderedRound = 0, gsfRound = 0, gsfVersion = 0;
  auto gsf_run = [&](bool durable) {
    gsfVersion = gsfRound++ % kRounds;
    return gsf_write_all(theirs, durable, gsfVersion);
  };
  bench::Interleaved flushed(5), unflushed(2);
  flushed.run(
      8 * kRounds, [&] { ours_change_one(ours, round++, true, oursVersions); },
      [&] { ours_change_one(ours, round++, true, oursVersions, kStreams, Open::Cold); },
      [&] { plain_write(plain, plainRound++, false); }, [&] { plain_write(plain, orderedRound++, true); },
      [&] { gsf_run(true); });
  unflushed.run(
      4 * kRounds, [&] { ours_change_one(ours, 100 + round++, false, oursVersions); }, [&] { gsf_run(false); });
  std::vector<std::string> wrong;
  for (const std::string& why : {gsf_reads_back(ours, oursVersions), ours_reads_back(theirs, gsfVersion)})
    if (!why.empty()) wrong.push_back(why);

  std::vector<std::filesystem::path> grown;
  std::vector<Versions> grownVersions(std::size(kGrowthSizes));
  for (std::size_t k = 0; k < std::size(kGrowthSizes); ++k) {
    grown.push_back(dir / ("grown-" + std::to_string(kGrowthSizes[k]) + ".cfb"));
    ours_write_all(grown.back(), true, grownVersions[k], kGrowthSizes[k]);
  }
  // Warm and cold commits of the three files share them: a cold open leaves the file warm for the next.
  int growthRound = 0, growthFloorRound = 0;
  std::vector<std::function<void()>> growthRuns;
  for (Open how : {Open::Warm, Open::Cold})
    for (int k = 0; k < 3; ++k)
      growthRuns.push_back([&, k, how] {
        ours_change_one(grown[std::size_t(k)], growthRound++, true, grownVersions[std::size_t(k)], kGrowthSizes[k],
                        how);
      });
  growthRuns.push_back([&] { plain_write(plain, growthFloorRound++, false); });
  bench::Interleaved growth(growthRuns.size());
  growth.run_all(kGrowthRounds, growthRuns);
  for (std::size_t k = 0; k < 3; ++k)
    if (std::string why = gsf_reads_back(grown[k], grownVersions[k]); !why.empty()) wrong.push_back(why);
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
  std::printf("%-60s %10.2f\n", "two flushes (not a floor): bytes, fdatasync, header, fdatasync", flushed.median(3));
  std::printf("%-60s %10.2f\n", "libgsf: write whole file anew, flushed", flushed.median(4));
  std::printf("%-60s %10.2f\n", "libgsf: write whole file anew, unflushed", unflushed.median(1));
  std::printf("file sizes after the runs: ours %ju bytes, libgsf %ju bytes\n", static_cast<std::uintmax_t>(oursSize),
              static_cast<std::uintmax_t>(gsfSize));
  std::printf("libgsf re-write / our warm commit: %.2f flushed, %.2f unflushed\n",
              flushed.median(4) / flushed.median(0), unflushed.median(1) / unflushed.median(0));
  std::printf("two flushes / our commit: %.2f warm, %.2f cold (our commit makes the same two)\n",
              flushed.median(3) / flushed.median(0), flushed.median(3) / flushed.median(1));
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
  for (const std::string& why : wrong) std::fprintf(stderr, "read back: %s\n", why.c_str());
  std::printf("read back: our files through libgsf's reader, libgsf's through ours: %s\n",
              wrong.empty() ? "every stream holds the bytes it was given last" : "WRONG");
  std::printf("ratio: %.2f\n", flushed.median(2) / flushed.median(0));
  return wrong.empty() ? 0 : 1;
}
