// Private profile keys in INI files of 300 and 3,000 sections of ten keys, as a program reads its settings
// at start and writes them at exit: one key read, one key written. Against that a yardstick written here
// (no library does this platform's INI rules): what reading and writing the whole file costs, each read
// reading the whole file (open, one read(2) of its size into a buffer kept between reads, close), and each
// write replacing the whole file as a write must here (a new file, synced, renamed into place, the folder
// synced). Then a program's exit: 30 keys of three sections changed, one by one and in one write batch, in
// files of 3,000 and 30,000 sections. Runs in a balanced interleaved order, medians. Every key read is
// checked against the value the file holds, and every file written is read back from disk afterwards: each
// key written there holds the value written last.
// Last line: ratio = the yardstick's whole-file read / our key read in the 3,000-section file (above 1: a
// key read costs less than reading the file).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/common/interleaved.h"
#include "bench/common/temp_dir.h"
#include "platform/core/fd_io.h"
#include "platform/core/replace_file.h"
#include "platform/win/private_profile.h"

namespace {

constexpr int kSizes[] = {300, 3000};
constexpr int kKeysPerSection = 10, kReadsPerRound = 200, kRounds = 15;
constexpr int kExitSizes[] = {3000, 30000};
constexpr int kExitRounds = 7;

std::string value_at_start(int section, int key) {
  return "value of key " + std::to_string(key) + " in section " + std::to_string(section);
}

std::string ini_text(int sections) {
  std::string t = "; settings\n";
  for (int s = 0; s < sections; ++s) {
    t += "[Section " + std::to_string(s) + "]\n";
    for (int k = 0; k < kKeysPerSection; ++k) t += "Key" + std::to_string(k) + "=" + value_at_start(s, k) + "\n";
    t += "\n";
  }
  return t;
}

// The whole file into `buf`: open, one read of the size fstat gives, close.
void read_whole(const std::string& path, std::string& buf) {
  const platform::core::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0) std::abort();
  buf.resize(static_cast<std::size_t>(st.st_size));
  if (platform::core::read_full(fd.get(), buf.data(), buf.size()) != static_cast<ssize_t>(buf.size())) std::abort();
}

std::string read_whole(const std::string& path) {
  std::string text;
  read_whole(path, text);
  return text;
}

// The value of `key` in `section` as the file's text holds it (empty when it has none): the check of what
// was written, read apart from the profile code.
std::string stored_value(const std::string& text, const std::string& section, const std::string& key) {
  std::size_t at = text.find("[" + section + "]\n");
  if (at == std::string::npos) return {};
  const std::size_t end = text.find("\n[", at + 1);
  at = text.find("\n" + key + "=", at);
  if (at == std::string::npos || at > end) return {};
  at += key.size() + 2;
  return text.substr(at, text.find('\n', at) - at);
}

struct File {
  int sections = 0;
  std::string path;
  int reads = 0, writes = 0;
  std::string buffer;  // the yardstick's, kept between its reads
};

// Reads run before any write, so each key holds its value at the start.
void read_keys(File& f) {
  char buf[128];
  for (int i = 0; i < kReadsPerRound; ++i, ++f.reads) {
    const int s = f.reads * 7919 % f.sections, k = f.reads % kKeysPerSection;
    const std::string section = "Section " + std::to_string(s);
    const std::string key = "Key" + std::to_string(k);
    const DWORD n =
        platform::win::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buf, sizeof buf, f.path.c_str());
    if (std::string(buf, n) != value_at_start(s, k)) {
      std::fprintf(stderr, "%s: [%s] %s read as \"%.*s\"\n", f.path.c_str(), section.c_str(), key.c_str(), int(n), buf);
      std::abort();
    }
  }
}

std::string written_section(int write, int sections) { return "Section " + std::to_string(write * 31 % sections); }
std::string written_value(int write) { return "written " + std::to_string(write); }

void write_key(File& f) {
  const int w = f.writes++;
  if (!platform::win::WritePrivateProfileStringA(written_section(w, f.sections).c_str(), "Key3",
                                                 written_value(w).c_str(), f.path.c_str()))
    std::abort();
}

// Every key write_key() wrote holds, on disk, the value written to it last.
bool writes_stored(const File& f) {
  const std::string text = read_whole(f.path);
  std::vector<int> last(static_cast<std::size_t>(f.sections), -1);
  for (int w = 0; w < f.writes; ++w) last[static_cast<std::size_t>(w * 31 % f.sections)] = w;
  for (int s = 0; s < f.sections; ++s) {
    const int w = last[static_cast<std::size_t>(s)];
    const std::string want = w < 0 ? value_at_start(s, 3) : written_value(w);
    if (stored_value(text, "Section " + std::to_string(s), "Key3") != want) {
      std::fprintf(stderr, "%s: [Section %d] Key3 is not \"%s\"\n", f.path.c_str(), s, want.c_str());
      return false;
    }
  }
  return true;
}

constexpr const char* kExitSections[] = {"Section 1", "Section 1500", "Exit"};

// An exit's settings: ten keys in each of three sections, each round with new values.
void write_exit(File& f, bool batched) {
  std::optional<platform::win::ProfileWriteBatch> batch;
  if (batched) batch.emplace();
  const std::string value = "exit " + std::to_string(f.writes++);
  for (const char* section : kExitSections)
    for (int k = 0; k < kKeysPerSection; ++k)
      if (!platform::win::WritePrivateProfileStringA(section, ("Key" + std::to_string(k)).c_str(), value.c_str(),
                                                     f.path.c_str()))
        std::abort();
  if (batch && !batch->commit()) std::abort();
}

// The keys of the last exit hold its values on disk.
bool exit_stored(const File& f) {
  const std::string text = read_whole(f.path), value = "exit " + std::to_string(f.writes - 1);
  for (const char* section : kExitSections)
    for (int k = 0; k < kKeysPerSection; ++k)
      if (stored_value(text, section, "Key" + std::to_string(k)) != value) {
        std::fprintf(stderr, "%s: [%s] Key%d is not \"%s\"\n", f.path.c_str(), section, k, value.c_str());
        return false;
      }
  return true;
}

// The whole file read once per key.
void read_whole_files(File& f) {
  std::size_t total = 0;
  for (int i = 0; i < kReadsPerRound; ++i) {
    read_whole(f.path, f.buffer);
    total += f.buffer.size();
  }
  if (total == 0) std::abort();
}

// The whole file replaced, as one key written must.
void replace_whole(File& f, const std::string& copy) {
  read_whole(f.path, f.buffer);
  platform::core::ReplacementFile out;
  if (!out.open(copy) || !out.write(f.buffer.data(), f.buffer.size()) || !out.commit()) std::abort();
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
  if (!writes_stored(files[0]) || !writes_stored(files[1])) return 1;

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
  if (!exit_stored(exits[0]) || !exit_stored(exits[1])) return 1;
  std::printf("an exit writing 30 keys, median of %d interleaved rounds\n", kExitRounds);
  std::printf("%-10s %9s %16s %16s\n", "sections", "file KB", "one by one ms", "one batch ms");
  for (std::size_t k = 0; k < exits.size(); ++k)
    std::printf("%-10d %9.0f %16.1f %16.1f\n", exits[k].sections, read_whole(exits[k].path).size() / 1e3,
                exit_writes.median(k), exit_writes.median(k + 2));
  std::printf(
      "every key read held the file's value; every file written, read back from disk, holds each key's last\n"
      "value\n");
  std::printf("yardstick whole read / our key read (3,000 sections):\n");
  std::printf("ratio: %.2f\n", reads.median(3) / reads.median(1));
  return 0;
}
