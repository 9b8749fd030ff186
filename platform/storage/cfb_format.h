// The on-disk records of a compound file: the header and the 128-byte directory entry, with their codecs,
// and the special sector numbers. Used by the loader and the commit writer only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/byte_codec.h"

namespace platform::storage::detail {

constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatCount = 109;
constexpr std::size_t kDirEntrySize = 128;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint64_t kMiniStreamCutoff = 4096;
constexpr std::array<std::uint8_t, 8> kSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum EntryType : std::uint8_t { kTypeUnused = 0, kTypeStorage = 1, kTypeStream = 2, kTypeRoot = 5 };
enum EntryColor : std::uint8_t { kRed = 0, kBlack = 1 };

struct Header {
  std::uint16_t minorVersion = 0x003E;
  std::uint16_t majorVersion = 3;
  std::uint16_t byteOrder = 0xFFFE;
  std::uint16_t sectorShift = 9;
  std::uint16_t miniSectorShift = 6;
  std::uint32_t dirSectorCount = 0;  // 0 in version 3
  std::uint32_t fatSectorCount = 0;
  std::uint32_t firstDirSector = kEndOfChain;
  std::uint32_t transactionSignature = 0;
  std::uint32_t miniStreamCutoff = 4096;
  std::uint32_t firstMiniFatSector = kEndOfChain;
  std::uint32_t miniFatSectorCount = 0;
  std::uint32_t firstDifatSector = kEndOfChain;
  std::uint32_t difatSectorCount = 0;
  std::array<std::uint32_t, kHeaderDifatCount> difat{};
};

// 512 bytes; the caller pads to the sector size for version 4.
std::vector<std::uint8_t> encode_header(const Header& h);
// False when the signature is missing (not a compound file); fields are not validated here.
bool decode_header(std::span<const std::uint8_t> in, Header& h);

struct DirEntry {
  std::array<std::uint16_t, 32> name{};  // UTF-16 code units, zero-terminated
  std::uint16_t nameBytes = 0;           // including the terminator; 0 for unused entries
  std::uint8_t type = kTypeUnused;
  std::uint8_t color = kBlack;
  std::uint32_t left = kNoStream;
  std::uint32_t right = kNoStream;
  std::uint32_t child = kNoStream;
  std::array<std::uint8_t, 16> clsid{};
  std::uint32_t stateBits = 0;
  std::uint64_t created = 0;
  std::uint64_t modified = 0;
  std::uint32_t startSector = 0;
  std::uint64_t size = 0;
};

void encode_dir_entry(std::vector<std::uint8_t>& out, const DirEntry& e);
DirEntry decode_dir_entry(std::span<const std::uint8_t> in);  // in.size() >= 128

// Where the fields of an encoded directory entry lie, for reading or patching one in place.
enum DirEntryField : std::size_t {
  kEntryNameBytes = 64,
  kEntryType = 66,
  kEntryLeft = 68,
  kEntryRight = 72,
  kEntryChild = 76,
  kEntryStart = 116,
  kEntrySize = 120,
};
// Code units of the name before its terminator; the name's length field says how many (the loader checks it).
inline std::size_t entry_name_units(const std::uint8_t* e) {
  return platform::core::load_le16(e + kEntryNameBytes) / 2 - 1;
}
inline char16_t entry_name_unit(const std::uint8_t* e, std::size_t i) {
  return static_cast<char16_t>(platform::core::load_le16(e + 2 * i));
}
inline std::uint64_t entry_size(const std::uint8_t* e) {
  return platform::core::load_le32(e + kEntrySize) | std::uint64_t{platform::core::load_le32(e + kEntrySize + 4)} << 32;
}

}  // namespace platform::storage::detail
