// Private profile keys in INI files of 300 and 3,000 sections of ten keys, as a program reads its settings
// at start and writes them at exit: one key read, one key written. Against that a yardstick written here
// (no library does this platform's INI rules): what reading and writing the whole file costs, each read
// reading the whole file, and each write replacing the whole file as a write must here (a new file,
// synced, renamed into place, the folder synced). Then a program's exit: 30 keys of three sections
// changed, one by one and in one write batch, in files of 3,000 and 30,000 sections. Runs in a balanced
// interleaved order, medians.
// Last line: ratio = the yardstick's whole-file read / our key read in the 3,000-section file (above 1: a
// key read costs less than reading the file).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "bench/common/temp_dir.h"
#include "platform/core/replace_file.h"
#include "platform/win/private_profile.h"

namespace {

constexpr int kSizes[] = {300, 3000};
constexpr int kKeysPerSection = 10, kReadsPerRound = 200, kRounds = 15;
constexpr int kExitSizes[] = {3000, 30000};
constexpr int kExitRounds = 7;

std::string ini_text(int sections) {
  std::string t = "; settings\n";
  for (int s = 0; s < sections; ++s) {
    t += "[Section " + std::to_string(s) + "]\n";
    for (int k = 0; k < kKeysPerSection; ++k)
      t += "Key" + std::to_string(k) + "=value of key " + std::to_string(k) + " in section " + std::to_string(s) + "\n";
    t += "\n";
  }
  return t;
}

std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct File {
  int sections = 0;
  std::string path;
  int reads = 0, writes = 0;
};

void read_keys(File& f) {
  char buf[128];
  for (int i = 0; i < kReadsPerRound; ++i, ++f.reads) {
    const std::string section = "Section " + std::to_string(f.reads * 7919 % f.sections);
    const std::string key = "Key" + std::to_string(f.reads % kKeysPerSection);
    if (platform::win::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buf, sizeof buf, f.path.c_str()) == 0)
      std::abort();
  }
}

void write_key(File& f) {
  const std::string section = "Section " + std::to_string(f.writes * 31 % f.sections);
  const std::string value = "written " + std::to_string(f.writes++);
  if (!platform::win::WritePrivateProfileStringA(section.c_str(), "Key3", value.c_str(), f.path.c_str())) std::abort();
}

// An exit's settings: ten keys in each of three sections, each round with new values.
void write_exit(File& f, bool batched) {
  std::optional<platform::win::ProfileWriteBatch> batch;
  if (batched) batch.emplace();
  const std::string value = "exit " + std::to_string(f.writes++);
  for (const char* section : {"Section 1", "Section 1500", "Exit"})
    for (int k = 0; k < kKeysPerSection; ++k)
      if (!platform::win::WritePrivateProfileStringA(section, ("Key" + std::to_string(k)).c_str(), value.c_str(),
                                                     f.path.c_str()))
        std::abort();
  if (batch && !batch->commit()) std::abort();
}

// The whole file read once per key.
void read_whole_files(const File& f) {
  std::size_t total = 0;
  for (int i = 0; i < kReadsPerRound; ++i) total += read_whole(f.path).size();
  if (total == 0) std::abort();
}

// The whole file replaced, as one key written must.
void replace_whole(const File& f, const std::string& copy) {
  const std::string text = read_whole(f.path);
  platform::core::ReplacementFile out;
  if (!out.open(copy) || !out.write(text.data(), text.size()) || !out.commit()) std::abort();
}

// One file of each size in `temp`, named "<prefix>-<sections>.ini".
std::vector<File> make_files(const bench::TempDir& temp, std::span<const int> sizes, const char* prefix) {
  std::vector<File> files;
  for (int n : sizes) {
    File f;
    f.sections = n;
    f.path = (temp.path() / (std::string(prefix) + "-" + std::to_string(n) + ".ini")).string();
    std::ofstream(f.path, std::ios::binary) << ini_text(n);
    files.push_back(f);
  }
  return files;
}

}  // namespace

int main() {
  const bench::TempDir temp("kx-profile-bench");
  std::vector<File> files = make_files(temp, kSizes, "settings");
  const std::string copy = (temp.path() / "copy.ini").string();
  ::usleep(100000);  // the files settle: one just written is read again at each call
  bench::Interleaved reads(4), writes(4);
  reads.run(
      kRounds, [&] { read_keys(files[0]); }, [&] { read_keys(files[1]); }, [&] { read_whole_files(files[0]); },
      [&] { read_whole_files(files[1]); });
  writes.run(
      kRounds, [&] { write_key(files[0]); }, [&] { write_key(files[1]); }, [&] { replace_whole(files[0], copy); },
      [&] { replace_whole(files[1], copy); });

  std::printf("private profile keys, median of %zu interleaved runs (reads: %d keys a run)\n", reads.samples(0).size(),
              kReadsPerRound);
  std::printf("ours: GetPrivateProfileStringA and WritePrivateProfileStringA, one key each\n");
  std::printf(
      "yardstick (written here, not a library): the whole file read for each key, the whole file\n"
      "replaced for each write (new file, synced, renamed, folder synced)\n");
  std::printf("%-10s %9s %14s %16s %14s %16s\n", "sections", "file KB", "key read us", "yardstick us", "key write ms",
              "yardstick ms");
  for (std::size_t k = 0; k < files.size(); ++k)
    std::printf("%-10d %9.0f %14.2f %16.2f %14.3f %16.3f\n", files[k].sections, read_whole(files[k].path).size() / 1e3,
                reads.median(k) * 1e3 / kReadsPerRound, reads.median(k + 2) * 1e3 / kReadsPerRound, writes.median(k),
                writes.median(k + 2));
  std::printf("a program reading 3,000 keys at start: %.1f ms; writing 100 at exit: %.0f ms (file of %d sections)\n",
              reads.median(1) / kReadsPerRound * 3000, writes.median(1) * 100, files[1].sections);

  std::vector<File> exits = make_files(temp, kExitSizes, "exit");
  ::usleep(100000);
  bench::Interleaved exit_writes(4);
  exit_writes.run(
      kExitRounds, [&] { write_exit(exits[0], false); }, [&] { write_exit(exits[1], false); },
      [&] { write_exit(exits[0], true); }, [&] { write_exit(exits[1], true); });
  std::printf("an exit writing 30 keys, median of %d interleaved rounds\n", kExitRounds);
  std::printf("%-10s %9s %16s %16s\n", "sections", "file KB", "one by one ms", "one batch ms");
  for (std::size_t k = 0; k < exits.size(); ++k)
    std::printf("%-10d %9.0f %16.1f %16.1f\n", exits[k].sections, read_whole(exits[k].path).size() / 1e3,
                exit_writes.median(k), exit_writes.median(k + 2));
  std::printf("yardstick whole read / our key read (3,000 sections):\n");
  std::printf("ratio: %.2f\n", reads.median(3) / reads.median(1));
  return 0;
}
