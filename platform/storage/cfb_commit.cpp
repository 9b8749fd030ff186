// Commit: writes the state in memory as the file's new committed state without touching a sector the last
// committed state uses. Changed streams, the mini stream's changed sectors, the directory, the mini FAT,
// the FAT and the DIFAT go to free sectors; then, after a flush, the header (the one place that says which
// state is current) is written last and flushed. Sectors the old state used become free and are reused
// by the next commit, so repeated saves keep the file bounded. In-memory state changes only on success.
// A file that is mostly free (more than half its sectors used by no state) is compacted the same way: what
// lies beyond the sectors the committed state needs moves down into the free ones before it, and the
// file is cut after the header, so it shrinks in place, its old state intact until then.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "platform/core/byte_codec.h"
#include "platform/storage/cfb_directory.h"
#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_state.h"
#include "platform/storage/cfb_state_cache.h"

namespace platform::storage::detail {
namespace {

using platform::core::store_le32;

constexpr std::uint64_t kKeptTailBytes = 64 * 1024;
// Below this many sectors a file is too small for its free ones to matter.
constexpr std::uint64_t kMinCompactedSectors = 256;
constexpr std::uint32_t kNoCompaction = 0xFFFFFFFFu;
// Streams that move are copied through a buffer of this many sectors, never read whole into memory.
constexpr std::size_t kCopySectors = 256;

// The sector count the committed state uses when more than half of a file of some size is free: what lies
// at or beyond it moves down. kNoCompaction otherwise.
std::uint32_t compaction_target(const CfbState& s) {
  const std::uint64_t sectors = s.io->size_as_written() / s.sectorSize;
  const std::uint64_t used = s.committedUsed.count();
  if (!s.tempPath.empty() || sectors < kMinCompactedSectors || used * 2 >= sectors) return kNoCompaction;
  return static_cast<std::uint32_t>(used);
}

class Committer {
 public:
  explicit Committer(CfbState& s) : s_(s), ss_(s.sectorSize), perSector_(s.sectorSize / 4), miniStream_(s.miniStream) {}
  ~Committer() {
    if (!done_) rollback();
  }

  Status run() {
    keepBelow_ = compaction_target(s_);
    rebuildDirectory_ = s_.treeChanged || s_.dirOrder.empty() || compacting();
    if (rebuildDirectory_) {
      build_children(s_, *s_.root, true);
      build_directory(*s_.root, order_, dir_);
    } else {
      order_ = s_.dirOrder;  // an element not built yet is unchanged
    }
    for (Entry* e : order_)
      if (e && e->type == kTypeStream) streams_.push_back(e);
    plans_.resize(streams_.size());
    fatSize_ = s_.fat.size();
    free_chain(s_.pendingFree);

    if (Status st = place_small_streams(); st != Status::Ok) return st;
    if (Status st = write_large_streams(); st != Status::Ok) return st;
    if (Status st = write_mini_stream(); st != Status::Ok) return st;
    if (Status st = rebuildDirectory_ ? write_directory() : patch_directory(); st != Status::Ok) return st;
    if (Status st = write_mini_fat(); st != Status::Ok) return st;
    if (Status st = write_fat(); st != Status::Ok) return st;
    if (Status st = write_header(); st != Status::Ok) return st;
    finish();
    return Status::Ok;
  }

 private:
  struct Plan {
    bool mini = false;
    bool rewrite = false;
    bool move = false;                 // unchanged, copied to sectors below the compaction target
    std::vector<std::uint32_t> chain;  // the new chain, when rewritten
  };

  bool compacting() const { return keepBelow_ != kNoCompaction; }
  bool any_beyond_target(const std::vector<std::uint32_t>& chain) const {
    return std::any_of(chain.begin(), chain.end(), [&](std::uint32_t x) { return x >= keepBelow_; });
  }

  // Copies an unchanged stream's sectors from `from` to `to`, a bounded run of sectors at a time.
  Status copy_chain(const std::vector<std::uint32_t>& from, const std::vector<std::uint32_t>& to) {
    std::vector<std::uint8_t> buffer(std::min(from.size(), kCopySectors) * ss_);
    for (std::size_t i = 0; i < from.size();) {
      const std::size_t n = std::min(kCopySectors, from.size() - i);
      for (std::size_t j = 0; j < n;) {
        std::size_t run = 1;
        while (j + run < n && from[i + j + run] == from[i + j] + run) ++run;
        const std::span<std::uint8_t> into(buffer.data() + j * ss_, run * ss_);
        if (!s_.io->read_at((std::uint64_t(from[i + j]) + 1) * ss_, into)) return Status::IoError;
        j += run;
      }
      if (Status st = write_chain(std::span(to).subspan(i, n), std::span(buffer).first(n * ss_)); st != Status::Ok)
        return st;
      i += n;
    }
    return Status::Ok;
  }

  const std::vector<std::uint32_t>& chain_of(std::size_t k) const {
    return plans_[k].rewrite ? plans_[k].chain : streams_[k]->chain;
  }
  std::uint32_t start_sector(std::size_t k) const {
    const Entry& e = *streams_[k];
    if (!plans_[k].rewrite && !e.chainLoaded) return e.start;
    return start_of(chain_of(k));
  }

  // The FAT is changed in place, entry by entry, and put back as it was if the commit fails. The FAT
  // sectors of the entries in undo_ are the ones whose content changes.
  void set_fat(std::uint32_t sector, std::uint32_t value) {
    if (sector >= s_.fat.size()) s_.fat.resize((std::size_t(sector) / perSector_ + 1) * perSector_, kFreeSect);
    if (s_.fat[sector] == value) return;
    undo_.emplace_back(sector, s_.fat[sector]);
    s_.fat[sector] = value;
  }
  void free_chain(const std::vector<std::uint32_t>& chain) {
    for (std::uint32_t x : chain) set_fat(x, kFreeSect);
  }
  void link_chain(const std::vector<std::uint32_t>& chain) {
    for (std::size_t i = 0; i < chain.size(); ++i) set_fat(chain[i], i + 1 < chain.size() ? chain[i + 1] : kEndOfChain);
  }
  // A sector the new chain keeps stays at its place in the chain.
  void replace_chain(const std::vector<std::uint32_t>& old, const std::vector<std::uint32_t>& now) {
    if (old == now) return;
    for (std::size_t i = 0; i < old.size(); ++i)
      if (i >= now.size() || now[i] != old[i]) set_fat(old[i], kFreeSect);
    link_chain(now);
  }
  void rollback() {
    if (miniOldSize_ != kUntouched) {
      const std::size_t cut = miniStream_.size();
      miniStream_.resize(miniOldSize_);
      if (cut < miniOldSize_)
        std::copy(miniTail_.begin(), miniTail_.end(), miniStream_.begin() + static_cast<std::ptrdiff_t>(cut));
      for (auto it = miniUndo_.rbegin(); it != miniUndo_.rend(); ++it)
        std::copy(it->second.begin(), it->second.end(), miniStream_.begin() + static_cast<std::ptrdiff_t>(it->first));
    }
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) s_.fat[it->first] = it->second;
    s_.fat.resize(fatSize_);
    // The header may have reached the file: until a commit succeeds, the sectors it points to stay untouched.
    if (headerWritten_) {
      // The space this attempt took is given back by the commits after it.
      if (s_.regainExtent == 0) s_.regainExtent = (std::uint64_t(s_.committedUsed.size()) + 1) * ss_;
      for (std::uint32_t x : allocated_) {
        if (x >= s_.committedUsed.size()) s_.committedUsed.resize(std::uint64_t(x) + 1);
        s_.committedUsed.set(x, true);
      }
      s_.pendingFree.insert(s_.pendingFree.end(), allocated_.begin(), allocated_.end());
    } else {
      give_back_growth();
    }
  }

  // A commit that failed before its header (a full disk) leaves the file no longer than the committed state
  // needs: what it wrote past that is no part of any state. A truncation refused here leaves the same valid
  // file, only longer, for the next commit to cut.
  void give_back_growth() {
    const std::uint64_t committedTop = s_.committedUsed.size();
    const bool grew = std::any_of(allocated_.begin(), allocated_.end(),
                                  [&](std::uint32_t x) { return std::uint64_t(x) >= committedTop; });
    const std::uint64_t extent = (committedTop + 1) * ss_;
    if (grew && !s_.io->truncate(extent) && s_.regainExtent == 0) s_.regainExtent = extent;
  }

  // One past the highest sector the new state uses.
  std::uint64_t used_top() const {
    std::size_t n = s_.fat.size();
    while (n > 0 && s_.fat[n - 1] == kFreeSect) --n;
    return n;
  }

  // Next sector that neither the committed state nor this commit uses. Sectors the new state keeps are all
  // committed sectors, so one forward cursor suffices.
  Status next_sector(std::uint32_t& out) {
    cursor_ = s_.committedUsed.first_free(cursor_);
    if (cursor_ >= kMaxRegSect) return Status::TooLarge;
    out = static_cast<std::uint32_t>(cursor_++);
    allocated_.push_back(out);
    return Status::Ok;
  }

  Status allocate(std::uint64_t count, std::vector<std::uint32_t>& chain) {
    chain.clear();
    chain.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint32_t sec;
      if (Status st = next_sector(sec); st != Status::Ok) return st;
      chain.push_back(sec);
    }
    return Status::Ok;
  }

  // Writes `bytes` (zero-padded to whole sectors) over the chain, one call per run of consecutive sectors.
  Status write_chain(std::span<const std::uint32_t> chain, std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < chain.size()) {
      std::size_t run = 1;
      while (i + run < chain.size() && chain[i + run] == chain[i] + run) ++run;
      std::uint64_t from = std::uint64_t(i) * ss_;
      std::uint64_t len = std::uint64_t(run) * ss_;
      std::uint64_t have = from < bytes.size() ? std::min<std::uint64_t>(len, bytes.size() - from) : 0;
      std::uint64_t at = (std::uint64_t(chain[i]) + 1) * ss_;
      if (have == len) {
        if (!s_.io->write_at(at, bytes.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(len))))
          return Status::IoError;
      } else {
        std::vector<std::uint8_t> padded(static_cast<std::size_t>(len), 0);
        if (have) std::memcpy(padded.data(), bytes.data() + from, static_cast<std::size_t>(have));
        if (!s_.io->write_at(at, padded)) return Status::IoError;
      }
      i += run;
    }
    return Status::Ok;
  }

  Status write_sector(std::uint32_t sector, std::span<const std::uint8_t> bytes) {
    return write_chain(std::span(&sector, 1), bytes);
  }

  // Writes whole-sector `bytes` as a chain, keeping each sector of the committed chain whose content is
  // unchanged; only changed sectors move to free ones.
  Status write_keeping(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint32_t>& oldChain,
                       const std::vector<std::uint8_t>& oldBytes, std::vector<std::uint32_t>& chain) {
    std::size_t count = bytes.size() / ss_;
    chain.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = i * ss_;
      if (i < oldChain.size() && oldChain[i] < keepBelow_ && oldBytes.size() >= at + ss_ &&
          std::memcmp(bytes.data() + at, oldBytes.data() + at, ss_) == 0) {
        chain[i] = oldChain[i];
        continue;
      }
      if (Status st = next_sector(chain[i]); st != Status::Ok) return st;
      if (Status st = write_sector(chain[i], std::span(bytes).subspan(at, ss_)); st != Status::Ok) return st;
    }
    return Status::Ok;
  }

  Status place_small_streams() {
    miniUsed_ = s_.miniUsed;
    miniOldSize_ = miniStream_.size();
    miniDirty_ = s_.miniSectorDirty;
    for (std::size_t k = 0; k < streams_.size(); ++k) {
      Entry& e = *streams_[k];
      Plan& p = plans_[k];
      p.mini = e.size > 0 && e.size < kMiniStreamCutoff;
      p.rewrite = e.dirty || p.mini != e.mini || (e.size > 0 && e.chainLoaded && e.chain.empty());
      if (!p.rewrite && compacting() && !e.mini && e.size > 0) {
        if (Status st = load_chain(s_, e); st != Status::Ok) return st;
        p.move = p.rewrite = any_beyond_target(e.chain);
        if (p.move) free_chain(e.chain);
        continue;
      }
      if (!p.rewrite) continue;
      if (Status st = materialise(s_, e); st != Status::Ok) return st;
      if (Status st = load_chain(s_, e); st != Status::Ok) return st;
      if (e.mini) {
        for (std::uint32_t m : e.chain) miniUsed_[m] = false;
      } else {
        free_chain(e.chain);
      }
    }
    std::size_t cursor = 0;
    for (std::size_t k = 0; k < streams_.size(); ++k) {
      Plan& p = plans_[k];
      if (!p.rewrite || !p.mini) continue;
      const std::vector<std::uint8_t>& data = *streams_[k]->data;
      std::size_t count = (data.size() + kMiniSectorSize - 1) / kMiniSectorSize;
      for (std::size_t n = 0; n < count; ++n) {
        while (cursor < miniUsed_.size() && miniUsed_[cursor]) ++cursor;
        if (cursor == miniUsed_.size()) miniUsed_.push_back(false);
        miniUsed_[cursor] = true;
        p.chain.push_back(static_cast<std::uint32_t>(cursor));
        std::size_t at = cursor * kMiniSectorSize;
        if (at < miniOldSize_) {
          miniUndo_.emplace_back(at, std::array<std::uint8_t, kMiniSectorSize>{});
          std::copy_n(miniStream_.begin() + static_cast<std::ptrdiff_t>(at), kMiniSectorSize,
                      miniUndo_.back().second.begin());
        }
        if (miniStream_.size() < at + kMiniSectorSize) miniStream_.resize(at + kMiniSectorSize, 0);
        std::size_t from = n * kMiniSectorSize;
        std::size_t len = std::min<std::size_t>(kMiniSectorSize, data.size() - from);
        std::memcpy(miniStream_.data() + at, data.data() + from, len);
        std::memset(miniStream_.data() + at + len, 0, kMiniSectorSize - len);
        std::size_t reg = at / ss_;
        if (miniDirty_.size() <= reg) miniDirty_.resize(reg + 1, true);
        miniDirty_[reg] = true;
      }
    }
    while (!miniUsed_.empty() && !miniUsed_.back()) miniUsed_.pop_back();
    if (compacting())
      for (std::size_t i = 0; i < s_.miniChain.size() && i < miniDirty_.size(); ++i)
        if (s_.miniChain[i] >= keepBelow_) miniDirty_[i] = true;
    const std::size_t cut = miniUsed_.size() * kMiniSectorSize;
    if (cut < miniOldSize_)
      miniTail_.assign(miniStream_.begin() + static_cast<std::ptrdiff_t>(cut),
                       miniStream_.begin() + static_cast<std::ptrdiff_t>(miniOldSize_));
    miniStream_.resize(cut);
    miniDirty_.resize((miniStream_.size() + ss_ - 1) / ss_, true);
    return Status::Ok;
  }

  Status write_large_streams() {
    for (std::size_t k = 0; k < streams_.size(); ++k) {
      Plan& p = plans_[k];
      if (!p.rewrite || p.mini) continue;
      if (p.move) {
        const std::vector<std::uint32_t>& old = streams_[k]->chain;
        if (Status st = allocate(old.size(), p.chain); st != Status::Ok) return st;
        if (Status st = copy_chain(old, p.chain); st != Status::Ok) return st;
        link_chain(p.chain);
        continue;
      }
      const std::vector<std::uint8_t>& data = *streams_[k]->data;
      if (data.empty()) continue;
      if (Status st = allocate((data.size() + ss_ - 1) / ss_, p.chain); st != Status::Ok) return st;
      if (Status st = write_chain(p.chain, data); st != Status::Ok) return st;
      link_chain(p.chain);
    }
    return Status::Ok;
  }

  Status write_mini_stream() {
    miniChain_.resize(miniDirty_.size());
    for (std::size_t i = 0; i < miniChain_.size(); ++i) {
      if (i < s_.miniChain.size() && !miniDirty_[i]) {
        miniChain_[i] = s_.miniChain[i];
        continue;
      }
      if (Status st = next_sector(miniChain_[i]); st != Status::Ok) return st;
      std::size_t from = i * ss_;
      std::size_t len = std::min<std::size_t>(ss_, miniStream_.size() - from);
      if (Status st = write_sector(miniChain_[i], std::span(miniStream_).subspan(from, len)); st != Status::Ok)
        return st;
    }
    replace_chain(s_.miniChain, miniChain_);
    return Status::Ok;
  }

  std::uint32_t start_of(const std::vector<std::uint32_t>& chain) const {
    return chain.empty() ? kEndOfChain : chain[0];
  }

  Status write_directory() {
    for (std::size_t k = 0, d = 0; d < order_.size(); ++d) {
      if (order_[d]->type != kTypeStream) continue;
      DirEntry& de = dir_[d];
      de.size = streams_[k]->size;
      de.startSector = start_sector(k);
      ++k;
    }
    dir_[0].size = miniStream_.size();
    dir_[0].startSector = start_of(miniChain_);
    std::size_t perDirSector = ss_ / kDirEntrySize;
    std::size_t slots = (dir_.size() + perDirSector - 1) / perDirSector * perDirSector;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(slots * kDirEntrySize);
    for (const DirEntry& e : dir_) encode_dir_entry(bytes, e);
    DirEntry unused;
    unused.color = kRed;
    unused.startSector = 0;
    for (std::size_t i = dir_.size(); i < slots; ++i) encode_dir_entry(bytes, unused);
    dirBytes_ = std::move(bytes);
    if (Status st = write_keeping(dirBytes_, s_.dirChain, s_.dirBytes, dirChain_); st != Status::Ok) return st;
    replace_chain(s_.dirChain, dirChain_);
    return Status::Ok;
  }

  // With the same elements as the committed directory only start sectors and sizes change: the sectors
  // holding changed entries are copied with those fields set, and move when their bytes differ.
  Status patch_directory() {
    std::vector<std::pair<std::uint32_t, std::pair<std::uint32_t, std::uint64_t>>> changes;
    changes.push_back({0, {start_of(miniChain_), miniStream_.size()}});
    for (std::size_t k = 0; k < streams_.size(); ++k)
      if (plans_[k].rewrite) changes.push_back({streams_[k]->dirId, {start_sector(k), streams_[k]->size}});
    std::sort(changes.begin(), changes.end());
    dirChain_ = s_.dirChain;
    const std::size_t perDirSector = ss_ / kDirEntrySize;
    for (std::size_t i = 0; i < changes.size();) {
      const std::size_t sector = changes[i].first / perDirSector;
      std::vector<std::uint8_t> bytes(s_.dirBytes.begin() + sector * ss_, s_.dirBytes.begin() + (sector + 1) * ss_);
      for (; i < changes.size() && changes[i].first / perDirSector == sector; ++i) {
        std::uint8_t* e = bytes.data() + (changes[i].first % perDirSector) * kDirEntrySize;
        store_le32(e + kEntryStart, changes[i].second.first);
        store_le32(e + kEntrySize, static_cast<std::uint32_t>(changes[i].second.second));
        store_le32(e + kEntrySize + 4, static_cast<std::uint32_t>(changes[i].second.second >> 32));
      }
      if (std::equal(bytes.begin(), bytes.end(), s_.dirBytes.begin() + sector * ss_)) continue;
      if (Status st = next_sector(dirChain_[sector]); st != Status::Ok) return st;
      if (Status st = write_sector(dirChain_[sector], bytes); st != Status::Ok) return st;
      dirPatches_.emplace_back(sector, std::move(bytes));
    }
    replace_chain(s_.dirChain, dirChain_);
    return Status::Ok;
  }

  Status write_mini_fat() {
    miniFatChain_.clear();
    if (!miniUsed_.empty()) {
      std::vector<std::uint32_t> mf(miniUsed_.size(), kFreeSect);
      for (std::size_t k = 0; k < plans_.size(); ++k) {
        if (!plans_[k].mini) continue;
        const std::vector<std::uint32_t>& chain = chain_of(k);
        for (std::size_t i = 0; i < chain.size(); ++i) mf[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : kEndOfChain;
      }
      std::size_t sectors = (mf.size() + perSector_ - 1) / perSector_;
      std::vector<std::uint8_t> bytes(sectors * ss_);
      for (std::size_t i = 0; i < sectors * perSector_; ++i)
        store_le32(&bytes[4 * i], i < mf.size() ? mf[i] : kFreeSect);
      miniFatBytes_ = std::move(bytes);
      if (Status st = write_keeping(miniFatBytes_, s_.miniFatChain, s_.miniFatBytes, miniFatChain_); st != Status::Ok)
        return st;
    }
    replace_chain(s_.miniFatChain, miniFatChain_);
    return Status::Ok;
  }

  bool difat_unchanged() const {
    const std::vector<std::uint32_t>& old = s_.fatChain;
    return fatSectors_.size() == old.size() &&
           std::equal(fatSectors_.begin() + std::min(fatSectors_.size(), kHeaderDifatCount), fatSectors_.end(),
                      old.begin() + std::min(old.size(), kHeaderDifatCount));
  }

  // The FAT and DIFAT sectors describe themselves. A FAT sector stays where it is while its content is
  // unchanged (no entry of it in undo_, not stale); one that changes moves to a free sector, which changes
  // the entries for its old and new places in turn, so this repeats until nothing more moves and the FAT
  // covers every sector. The DIFAT stays in place while the FAT sectors past the header's list stay in place.
  Status place_fat() {
    fatSectors_ = s_.fatChain;
    moved_.assign(fatSectors_.size(), false);
    difatSectors_ = s_.difatChain;
    std::size_t checked = 0;  // undo_ entries whose FAT sectors were compared with the file
    std::vector<std::size_t> suspects(s_.fatStale.begin(), s_.fatStale.end());
    for (std::size_t k = 0; compacting() && k < fatSectors_.size(); ++k)
      if (fatSectors_[k] >= keepBelow_) suspects.push_back(k);
    for (;;) {
      std::size_t needFat = std::max<std::size_t>(1, (used_top() + perSector_ - 1) / perSector_);
      if (fatSectors_.size() > needFat) {
        // The last FAT sector describes only free sectors.
        std::uint32_t sec = fatSectors_.back();
        fatSectors_.pop_back();
        moved_.pop_back();
        set_fat(sec, kFreeSect);
        continue;
      }
      if (fatSectors_.size() < needFat) {
        std::uint32_t sec;
        if (Status st = next_sector(sec); st != Status::Ok) return st;
        fatSectors_.push_back(sec);
        moved_.push_back(true);
        set_fat(sec, kFatSect);
        continue;
      }
      std::size_t needDifat = fatSectors_.size() > kHeaderDifatCount
                                  ? (fatSectors_.size() - kHeaderDifatCount + perSector_ - 2) / (perSector_ - 1)
                                  : 0;
      if (!difatMoved_ && (!difat_unchanged() || (compacting() && any_beyond_target(difatSectors_)))) {
        free_chain(difatSectors_);
        difatSectors_.clear();
        difatMoved_ = true;
        continue;
      }
      if (difatMoved_ && difatSectors_.size() != needDifat) {
        if (difatSectors_.size() > needDifat) {
          set_fat(difatSectors_.back(), kFreeSect);
          difatSectors_.pop_back();
        } else {
          std::uint32_t sec;
          if (Status st = next_sector(sec); st != Status::Ok) return st;
          difatSectors_.push_back(sec);
          set_fat(sec, kDifSect);
        }
        continue;
      }
      for (; checked < undo_.size(); ++checked) suspects.push_back(undo_[checked].first / perSector_);
      std::sort(suspects.begin(), suspects.end());
      suspects.erase(std::unique(suspects.begin(), suspects.end()), suspects.end());
      bool again = false;
      for (std::size_t k : suspects) {
        if (k >= fatSectors_.size() || moved_[k]) continue;
        set_fat(fatSectors_[k], kFreeSect);
        if (Status st = next_sector(fatSectors_[k]); st != Status::Ok) return st;
        set_fat(fatSectors_[k], kFatSect);
        moved_[k] = true;
        again = true;
      }
      suspects.clear();
      if (!again) break;
    }
    return Status::Ok;
  }

  Status write_fat() {
    if (Status st = place_fat(); st != Status::Ok) return st;
    std::vector<std::uint8_t> bytes(ss_);
    for (std::size_t k = 0; k < fatSectors_.size(); ++k) {
      if (!moved_[k]) continue;
      for (std::uint32_t e = 0; e < perSector_; ++e) store_le32(&bytes[4 * e], s_.fat[k * perSector_ + e]);
      if (Status st = write_sector(fatSectors_[k], bytes); st != Status::Ok) return st;
    }
    if (!difatMoved_) return Status::Ok;
    std::vector<std::uint8_t> difat(difatSectors_.size() * ss_);
    std::size_t next = kHeaderDifatCount;
    for (std::size_t d = 0; d < difatSectors_.size(); ++d) {
      std::uint8_t* p = &difat[d * ss_];
      for (std::uint32_t k = 0; k + 1 < perSector_; ++k, ++next)
        store_le32(p + 4 * k, next < fatSectors_.size() ? fatSectors_[next] : kFreeSect);
      store_le32(p + 4 * (perSector_ - 1), d + 1 < difatSectors_.size() ? difatSectors_[d + 1] : kEndOfChain);
    }
    return write_chain(difatSectors_, difat);
  }

  Status write_header() {
    Header h;
    h.majorVersion = static_cast<std::uint16_t>(s_.majorVersion);
    h.sectorShift = ss_ == 4096 ? 12 : 9;
    h.dirSectorCount = s_.majorVersion == 4 ? static_cast<std::uint32_t>(dirChain_.size()) : 0;
    h.fatSectorCount = static_cast<std::uint32_t>(fatSectors_.size());
    h.firstDirSector = dirChain_[0];
    h.firstMiniFatSector = start_of(miniFatChain_);
    h.miniFatSectorCount = static_cast<std::uint32_t>(miniFatChain_.size());
    h.firstDifatSector = start_of(difatSectors_);
    h.difatSectorCount = static_cast<std::uint32_t>(difatSectors_.size());
    h.difat.fill(kFreeSect);
    for (std::size_t i = 0; i < kHeaderDifatCount && i < fatSectors_.size(); ++i) h.difat[i] = fatSectors_[i];
    header_ = encode_header(h);
    header_.resize(ss_, 0);
    if (s_.durable && !s_.io->sync()) return Status::IoError;
    headerWritten_ = true;
    if (!s_.io->write_at(0, header_)) return Status::IoError;
    if (s_.durable && !s_.io->sync()) return Status::IoError;
    if (!s_.tempPath.empty()) {
      if (!rename_durably(s_.tempPath, s_.finalPath, s_.durable, s_.faults.get())) return Status::IoError;
      s_.tempPath.clear();
    }
    // The new state is committed; dropping the old state's trailing sectors is housekeeping, so a failure
    // here leaves a longer but valid file. A short free tail stays: the next commit fills it, and writing
    // within the file's length spares the file system a size change to flush each time.
    topSector_ = used_top();
    std::uint64_t want = (topSector_ + 1) * ss_;
    const bool regaining = s_.regainExtent != 0;
    std::uint64_t slack = regaining ? 0 : std::max<std::uint64_t>(kKeptTailBytes, want / 16);
    if (s_.io->size_as_written() > want + slack) s_.io->truncate(want);
    if (regaining && want <= s_.regainExtent) s_.regainExtent = 0;
    return Status::Ok;
  }

  void finish() {
    done_ = true;
    for (std::size_t k = 0; k < streams_.size(); ++k) {
      Plan& p = plans_[k];
      if (!p.rewrite) continue;
      Entry& e = *streams_[k];
      e.chain = std::move(p.chain);
      e.chainLoaded = true;
      e.mini = p.mini;
      e.dirty = false;
      e.data.reset();  // committed content reads back from the file or the mini stream
    }
    if (s_.committedUsed.size() < topSector_) s_.committedUsed.resize(topSector_);
    for (const auto& [sector, old] : undo_)
      if (sector < s_.committedUsed.size()) s_.committedUsed.set(sector, s_.fat[sector] != kFreeSect);
    for (std::uint32_t sector : s_.pendingFree)
      if (sector < s_.committedUsed.size()) s_.committedUsed.set(sector, s_.fat[sector] != kFreeSect);
    s_.committedUsed.resize(topSector_);
    s_.fat.resize(fatSectors_.size() * perSector_);
    s_.fatChain = fatSectors_;
    s_.difatChain = difatSectors_;
    s_.fatStale.clear();
    s_.pendingFree.clear();
    if (rebuildDirectory_) {
      s_.dirBytes = std::move(dirBytes_);
      for (std::size_t i = 0; i < order_.size(); ++i) order_[i]->dirId = static_cast<std::uint32_t>(i);
      s_.dirOrder = std::move(order_);
      s_.treeChanged = false;
    } else {
      for (const auto& [sector, bytes] : dirPatches_)
        std::copy(bytes.begin(), bytes.end(), s_.dirBytes.begin() + sector * ss_);
    }
    s_.dirChain = dirChain_;
    s_.miniFatChain = miniFatChain_;
    s_.miniFatBytes = std::move(miniFatBytes_);
    s_.miniChain = std::move(miniChain_);
    s_.miniSectorDirty.assign(s_.miniChain.size(), false);
    s_.miniUsed = std::move(miniUsed_);
    s_.changed = false;
  }

 public:
  // The header the commit wrote.
  std::span<const std::uint8_t> header() const { return header_; }

 private:
  CfbState& s_;
  std::uint32_t ss_;
  std::uint32_t perSector_;
  bool done_ = false;
  bool rebuildDirectory_ = true;
  bool difatMoved_ = false;
  bool headerWritten_ = false;  // attempted
  std::vector<std::uint32_t> allocated_;
  std::size_t fatSize_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> undo_;  // (sector, FAT entry before)
  std::uint64_t cursor_ = 0;
  std::uint64_t topSector_ = 0;
  std::uint32_t keepBelow_ = kNoCompaction;  // the compaction target: sectors at or past it move
  std::vector<Entry*> order_;
  std::vector<DirEntry> dir_;
  std::vector<Entry*> streams_;
  std::vector<Plan> plans_;
  std::vector<bool> miniUsed_;
  // The mini stream is changed in place, mini sector by mini sector, and put back if the commit fails: a
  // copy would cost the whole mini stream at each commit.
  std::vector<std::uint8_t>& miniStream_;
  static constexpr std::size_t kUntouched = ~std::size_t{0};
  std::size_t miniOldSize_ = kUntouched;
  std::vector<std::pair<std::size_t, std::array<std::uint8_t, kMiniSectorSize>>> miniUndo_;
  std::vector<std::uint8_t> miniTail_;
  std::vector<bool> miniDirty_;
  std::vector<std::uint32_t> miniChain_;
  std::vector<std::uint32_t> dirChain_;
  std::vector<std::uint32_t> miniFatChain_;
  std::vector<std::uint32_t> fatSectors_;
  std::vector<bool> moved_;
  std::vector<std::uint32_t> difatSectors_;
  std::vector<std::uint8_t> dirBytes_, miniFatBytes_;
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> dirPatches_;
  std::vector<std::uint8_t> header_;
};

}  // namespace

Status commit_state(CfbState& state) {
  if (!state.io) return Status::Reverted;
  if (state.readOnly) return Status::AccessDenied;
  if (!state.changed && state.tempPath.empty()) return Status::Ok;
  Committer c(state);
  const Status st = c.run();
  if (st != Status::Ok) return st;
  stamp_commit(state, c.header());
  // What the commit gave up (removed streams) could not be written over by it: when that leaves most of
  // the file free, one more commit moves the rest down into it. The state is committed either way; a
  // compaction that fails leaves it as it is, only longer.
  if (compaction_target(state) != kNoCompaction) {
    Committer compacting(state);
    if (compacting.run() == Status::Ok) stamp_commit(state, compacting.header());
  }
  return Status::Ok;
}

}  // namespace platform::storage::detail
