// In-memory state of an open compound file: the element tree with each stream's committed sector chain,
// the mini stream, and which sectors the last committed state occupies (a commit must not overwrite them).
// Shared by the loader (cfb_load.cpp), the commit writer (cfb_commit.cpp) and the public objects.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/cfb_file_io.h"
#include "platform/storage/cfb_sector_set.h"
#include "platform/storage/compound_file.h"

namespace platform::storage::detail {

// Largest stream this implementation holds: streams are materialised in memory while they are changed.
constexpr std::uint64_t kMaxStreamSize = std::uint64_t{1} << 31;

struct Entry;

// A storage's child. One that is a regular or empty stream of the committed directory is built on first
// use (see child_entry): until then `entry` is null and `dirId` says where it is described.
struct Child {
  std::shared_ptr<Entry> entry;
  std::uint32_t dirId = 0;
};

struct Entry {
  std::u16string name;
  std::uint8_t type = 0;  // kTypeStorage, kTypeStream or kTypeRoot
  std::array<std::uint8_t, 16> clsid{};
  std::uint32_t stateBits = 0;
  std::uint64_t created = 0;
  std::uint64_t modified = 0;
  bool alive = true;
  Entry* parent = nullptr;
  std::vector<Child> children;  // storages: sorted in directory order

  // Streams. Committed content is `chain` (regular sectors, or mini sectors when `mini`); `data`, when
  // present, is the authoritative content and differs from disk when `dirty`. A regular stream's chain is
  // read from the FAT when first needed (see load_chain): until then it is its `start` and length.
  std::uint64_t size = 0;
  std::vector<std::uint32_t> chain;
  bool chainLoaded = true;
  std::uint32_t start = 0;
  std::uint32_t chainSectors = 0;
  bool mini = false;
  std::optional<std::vector<std::uint8_t>> data;
  bool dirty = false;
  std::uint32_t dirId = 0;  // index in the committed directory, while the tree is unchanged
};

struct CfbState {
  std::unique_ptr<FileIo> io;
  bool readOnly = false;
  bool durable = true;
  std::uint32_t sectorSize = 512;
  int majorVersion = 3;
  std::shared_ptr<Entry> root;

  std::vector<std::uint8_t> miniStream;  // whole mini stream content
  std::vector<std::uint32_t> miniChain;  // its committed regular sectors
  std::vector<bool> miniSectorDirty;     // per regular sector of the mini stream
  std::vector<bool> miniUsed;            // per mini sector: owned by a committed small stream

  SectorSet committedUsed;  // the regular sectors of the last committed state
  // The committed directory, mini FAT and FAT as written: a commit keeps every sector whose bytes are
  // unchanged where it is, so a small change writes a few sectors instead of whole tables.
  std::vector<std::uint32_t> dirChain, miniFatChain, fatChain, difatChain;
  std::vector<std::uint8_t> dirBytes, miniFatBytes;
  // The FAT of the committed state as this writer would write it: a commit changes only the entries of
  // the chains it replaces. FAT sectors whose bytes in the file differ from it (another writer's
  // leftovers) are listed in `fatStale` and rewritten by the next commit; the others are as in the file.
  std::vector<std::uint32_t> fat;
  std::vector<std::uint32_t> fatStale;
  // Regular sectors the committed state uses and the state in memory no longer does (destroyed streams).
  std::vector<std::uint32_t> pendingFree;
  // The committed directory's entries by index (null for one not built yet); valid while no element was
  // added or removed since.
  std::vector<Entry*> dirOrder;
  bool treeChanged = true;
  bool changed = false;  // something to commit
  // The file's extent before a failed commit left sectors past it (0: none): commits keep no free tail
  // until the state they write is back within it.
  std::uint64_t regainExtent = 0;

  // A created file lives at `tempPath` until its first commit renames it to `finalPath`.
  std::filesystem::path tempPath;
  std::filesystem::path finalPath;
  std::shared_ptr<WriteFaults> faults;

  // The file as this state's last commit (or the state it was taken from) left it; see cfb_state_cache.h.
  std::optional<FileIdentity> stamp;
  std::vector<std::uint8_t> stampedHeader;
};

Status load_state(CfbState& state);
Status commit_state(CfbState& state);
// Sets up a new, empty file's state (version 3).
void init_empty_state(CfbState& state);
// Makes entry.data hold the stream's content, reading the committed sectors when needed.
Status materialise(CfbState& state, Entry& entry);
// Reads `out.size()` bytes of a stream at `offset` (within its size) without materialising it.
Status read_stream_at(CfbState& state, Entry& entry, std::uint64_t offset, std::span<std::uint8_t> out);
// Fills entry.chain from the committed FAT (the loader has checked it) when it is not yet known.
Status load_chain(CfbState& state, Entry& entry);
// Marks an entry and everything under it dead and returns its mini sectors to the free pool.
void kill_entry(CfbState& state, Entry& entry);

// A storage's children, building from the committed directory what has not been built yet.
std::shared_ptr<Entry>& child_entry(CfbState& state, Entry& storage, std::size_t i);
void build_children(CfbState& state, Entry& storage, bool recursive);
// The index of the child named `name`, or storage.children.size().
std::size_t find_child(const CfbState& state, const Entry& storage, std::u16string_view name);
void insert_child(const CfbState& state, Entry& storage, std::shared_ptr<Entry> child);
// Builds the element the committed directory describes at `dirId` (a regular or empty stream the loader
// has checked) as a child of `parent`.
std::shared_ptr<Entry> build_committed_stream(CfbState& state, Entry& parent, std::uint32_t dirId);

}  // namespace platform::storage::detail
