/*
 * Looks up a section by name with positional reads, without mapping or loading the file. The file
 * header leads to the section header table, that table to the section names, and the matching name
 * to the bytes returned. The file size is taken once at the start and bounds the later offsets, so
 * a value read from the file is checked before it is used.
 */
#include "shell/shellcfg/core/module_section.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "platform/core/byte_codec.h"
#include "platform/core/fd_io.h"
#include "platform/core/regular_file.h"

namespace shellcfg {
namespace {

using platform::core::ByteReader;

constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kSectionHeaderSize = 64;
// A section of this type occupies no bytes in the file, so its offset and size must not be used
// for reading.
constexpr std::uint32_t kShtNobits = 8;

// Owns the descriptor, so the early returns of the reader need no cleanup. A failed fstat gives
// size 0, which the header-size test then turns into nullopt.
class File {
 public:
  explicit File(const std::string& path) : fd_(platform::core::open_regular_file(path)) {}
  bool ok() const { return static_cast<bool>(fd_); }
  std::uint64_t size() const {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
  }
  // A short read counts as failure, which covers a file that shrinks after its size was taken.
  bool read_at(std::uint64_t offset, std::uint8_t* out, std::size_t n) const {
    return platform::core::pread_full(fd_.get(), out, n, offset) == static_cast<ssize_t>(n);
  }

 private:
  platform::core::UniqueFd fd_;
};

struct SectionHeader {
  std::uint32_t name = 0;
  std::uint32_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The reads must follow the stored order; flags and address are read just to move past them.
SectionHeader decode_section(std::span<const std::uint8_t> b) {
  ByteReader r(b);
  SectionHeader h;
  h.name = r.u32();
  h.type = r.u32();
  r.u64();  // flags
  r.u64();  // address
  h.offset = r.u64();
  h.size = r.u64();
  return h;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_module_section(const std::string& path, std::string_view name,
                                                             std::uint64_t max_size) {
  File file(path);
  if (!file.ok()) return std::nullopt;
  const std::uint64_t file_size = file.size();
  std::array<std::uint8_t, kElfHeaderSize> eh{};
  if (file_size < kElfHeaderSize || !file.read_at(0, eh.data(), eh.size())) return std::nullopt;
  if (eh[0] != 0x7F || eh[1] != 'E' || eh[2] != 'L' || eh[3] != 'F' || eh[4] != 2 /*64-bit*/ ||
      eh[5] != 1 /*little-endian*/)
    return std::nullopt;
  ByteReader r(eh);
  // The table offset lies at byte 40 and ends at 48; skipping 10 more reaches 58, where entry
  // size, entry count and name-table index follow.
  r.skip(40);
  const std::uint64_t shoff = r.u64();
  r.skip(10);  // flags, header sizes, program header count
  const std::uint16_t shentsize = r.u16();
  const std::uint16_t shnum = r.u16();
  const std::uint16_t shstrndx = r.u16();
  if (shentsize != kSectionHeaderSize || shnum == 0 || shstrndx >= shnum) return std::nullopt;
  // Testing shoff first keeps the subtraction from wrapping. The count has 16 bits, so the table
  // stays below 4 MiB.
  if (shoff > file_size || std::uint64_t{shnum} * kSectionHeaderSize > file_size - shoff) return std::nullopt;

  std::vector<std::uint8_t> table(std::size_t{shnum} * kSectionHeaderSize);
  if (!file.read_at(shoff, table.data(), table.size())) return std::nullopt;
  auto header = [&](std::size_t i) {
    return decode_section(std::span<const std::uint8_t>(table).subspan(i * kSectionHeaderSize, kSectionHeaderSize));
  };
  const SectionHeader names = header(shstrndx);
  // The limit of 2^24 bytes bounds the allocation that follows, whatever size the file claims.
  if (names.type == kShtNobits || names.offset > file_size || names.size > file_size - names.offset ||
      names.size > (1u << 24))
    return std::nullopt;
  std::vector<std::uint8_t> strtab(static_cast<std::size_t>(names.size));
  if (!file.read_at(names.offset, strtab.data(), strtab.size())) return std::nullopt;

  for (std::size_t i = 0; i < shnum; ++i) {
    const SectionHeader s = header(i);
    if (s.name >= strtab.size()) continue;
    const std::size_t avail = strtab.size() - s.name;
    const std::string_view here(reinterpret_cast<const char*>(strtab.data()) + s.name, avail);
    // The name must be followed by a zero inside the table, so ".kx.version2" does not match
    // ".kx.version". The size test comes first because it makes the index name.size() valid.
    if (here.size() <= name.size() || here.substr(0, name.size()) != name || here[name.size()] != '\0') continue;
    // The first section with the name decides: if it is unusable, the search ends instead of
    // trying a later one.
    if (s.type == kShtNobits || s.size > max_size || s.offset > file_size || s.size > file_size - s.offset)
      return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(s.size));
    if (!file.read_at(s.offset, out.data(), out.size())) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

}  // namespace shellcfg
