// Commit: writes the state in memory as the file's new committed state without touching a sector the last
// committed state uses. Changed streams, the mini stream's changed sectors, the directory, the mini FAT,
// the FAT and the DIFAT go to free sectors; then, after a flush, the header (the one place that says which
// state is current) is written last and flushed. Sectors the old state used become free and are reused
// by the next commit, so repeated saves keep the file bounded. In-memory state changes only on success.
#include <algorithm>
#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/storage/cfb_directory.h"
#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_state.h"

namespace platform::storage::detail {
namespace {

using platform::core::store_le32;

class Committer {
 public:
  explicit Committer(CfbState& s) : s_(s), ss_(s.sectorSize), perSector_(s.sectorSize / 4) {}

  Status run() {
    build_directory(*s_.root, order_, dir_);
    for (Entry* e : order_)
      if (e->type == kTypeStream) streams_.push_back(e);
    plans_.resize(streams_.size());

    if (Status st = place_small_streams(); st != Status::Ok) return st;
    if (Status st = write_large_streams(); st != Status::Ok) return st;
    if (Status st = write_mini_stream(); st != Status::Ok) return st;
    if (Status st = write_directory(); st != Status::Ok) return st;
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
    std::vector<std::uint32_t> chain;
  };

  // Next sector that neither the committed state nor this commit uses. Sectors the new state keeps are all
  // committed sectors, so one forward cursor suffices.
  Status next_sector(std::uint32_t& out) {
    while (cursor_ < s_.committedUsed.size() && s_.committedUsed[cursor_]) ++cursor_;
    if (cursor_ >= kMaxRegSect) return Status::TooLarge;
    out = static_cast<std::uint32_t>(cursor_++);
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
  Status write_chain(const std::vector<std::uint32_t>& chain, std::span<const std::uint8_t> bytes) {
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

  // Writes whole-sector `bytes` as a chain, keeping each sector of the committed chain whose content is
  // unchanged; only changed sectors move to free ones.
  Status write_keeping(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint32_t>& oldChain,
                       const std::vector<std::uint8_t>& oldBytes, std::vector<std::uint32_t>& chain) {
    std::size_t count = bytes.size() / ss_;
    chain.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = i * ss_;
      if (i < oldChain.size() && oldBytes.size() >= at + ss_ &&
          std::memcmp(bytes.data() + at, oldBytes.data() + at, ss_) == 0) {
        chain[i] = oldChain[i];
        continue;
      }
      if (Status st = next_sector(chain[i]); st != Status::Ok) return st;
      std::vector<std::uint32_t> one{chain[i]};
      if (Status st = write_chain(one, std::span(bytes).subspan(at, ss_)); st != Status::Ok) return st;
    }
    return Status::Ok;
  }

  Status place_small_streams() {
    miniUsed_ = s_.miniUsed;
    miniStream_ = s_.miniStream;
    miniDirty_ = s_.miniSectorDirty;
    for (std::size_t k = 0; k < streams_.size(); ++k) {
      Entry& e = *streams_[k];
      Plan& p = plans_[k];
      p.mini = e.size > 0 && e.size < kMiniStreamCutoff;
      p.rewrite = e.dirty || p.mini != e.mini || (e.size > 0 && e.chain.empty());
      if (!p.rewrite) {
        p.chain = e.chain;
        continue;
      }
      if (Status st = materialise(s_, e); st != Status::Ok) return st;
      if (e.mini)
        for (std::uint32_t m : e.chain) miniUsed_[m] = false;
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
    miniStream_.resize(miniUsed_.size() * kMiniSectorSize);
    miniDirty_.resize((miniStream_.size() + ss_ - 1) / ss_, true);
    return Status::Ok;
  }

  Status write_large_streams() {
    for (std::size_t k = 0; k < streams_.size(); ++k) {
      Plan& p = plans_[k];
      if (!p.rewrite || p.mini) continue;
      const std::vector<std::uint8_t>& data = *streams_[k]->data;
      if (data.empty()) continue;
      if (Status st = allocate((data.size() + ss_ - 1) / ss_, p.chain); st != Status::Ok) return st;
      if (Status st = write_chain(p.chain, data); st != Status::Ok) return st;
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
      std::vector<std::uint32_t> one{miniChain_[i]};
      if (Status st = write_chain(one, std::span(miniStream_).subspan(from, len)); st != Status::Ok) return st;
    }
    return Status::Ok;
  }

  Status write_directory() {
    for (std::size_t k = 0, d = 0; d < order_.size(); ++d) {
      if (order_[d]->type != kTypeStream) continue;
      Plan& p = plans_[k];
      DirEntry& de = dir_[d];
      de.size = streams_[k]->size;
      de.startSector = p.chain.empty() ? kEndOfChain : p.chain[0];
      ++k;
    }
    dir_[0].size = miniStream_.size();
    dir_[0].startSector = miniChain_.empty() ? kEndOfChain : miniChain_[0];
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
    return write_keeping(dirBytes_, s_.dirChain, s_.dirBytes, dirChain_);
  }

  Status write_mini_fat() {
    if (miniUsed_.empty()) return Status::Ok;
    std::vector<std::uint32_t> mf(miniUsed_.size(), kFreeSect);
    for (const Plan& p : plans_) {
      if (!p.mini) continue;
      for (std::size_t i = 0; i < p.chain.size(); ++i)
        mf[p.chain[i]] = i + 1 < p.chain.size() ? p.chain[i + 1] : kEndOfChain;
    }
    std::size_t sectors = (mf.size() + perSector_ - 1) / perSector_;
    std::vector<std::uint8_t> bytes(sectors * ss_);
    for (std::size_t i = 0; i < sectors * perSector_; ++i)
      store_le32(&bytes[4 * i], i < mf.size() ? mf[i] : kFreeSect);
    miniFatBytes_ = std::move(bytes);
    return write_keeping(miniFatBytes_, s_.miniFatChain, s_.miniFatBytes, miniFatChain_);
  }

  void link(std::vector<std::uint32_t>& fat, const std::vector<std::uint32_t>& chain) {
    for (std::size_t i = 0; i < chain.size(); ++i)
      fat[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : kEndOfChain;
  }

  Status write_fat() {
    // Sectors the FAT must describe: everything up to the highest sector of the new state.
    std::uint64_t top = cursor_;
    auto see = [&](const std::vector<std::uint32_t>& c) {
      for (std::uint32_t x : c) top = std::max<std::uint64_t>(top, std::uint64_t(x) + 1);
    };
    for (const Plan& p : plans_)
      if (!p.mini) see(p.chain);
    see(miniChain_);
    see(dirChain_);
    see(miniFatChain_);
    // The FAT and DIFAT sectors describe themselves. A FAT sector stays where it is when its content is
    // unchanged; one that changes moves to a free sector, which changes the entries for its old and new
    // places in turn, so this repeats until nothing more moves and the FAT covers every sector.
    const std::vector<std::uint32_t>& oldPos = s_.fatChain;
    std::vector<bool> moved;
    std::vector<std::uint32_t> fat;
    for (;;) {
      std::uint64_t cover = std::max<std::uint64_t>(top, cursor_);
      std::uint64_t needFat = (cover + perSector_ - 1) / perSector_;
      std::uint64_t needDifat =
          needFat > kHeaderDifatCount ? (needFat - kHeaderDifatCount + perSector_ - 2) / (perSector_ - 1) : 0;
      if (fatSectors_.size() < needFat) {
        std::size_t k = fatSectors_.size();
        std::uint32_t sec = 0;
        bool keep = k < oldPos.size();
        if (keep) {
          sec = oldPos[k];
          top = std::max<std::uint64_t>(top, std::uint64_t(sec) + 1);
        } else if (Status st = next_sector(sec); st != Status::Ok) {
          return st;
        }
        fatSectors_.push_back(sec);
        moved.push_back(!keep);
        continue;
      }
      if (difatSectors_.size() < needDifat) {
        std::uint32_t sec;
        if (Status st = next_sector(sec); st != Status::Ok) return st;
        difatSectors_.push_back(sec);
        continue;
      }
      fat.assign(fatSectors_.size() * perSector_, kFreeSect);
      for (const Plan& p : plans_)
        if (!p.mini) link(fat, p.chain);
      link(fat, miniChain_);
      link(fat, dirChain_);
      link(fat, miniFatChain_);
      for (std::uint32_t x : fatSectors_) fat[x] = kFatSect;
      for (std::uint32_t x : difatSectors_) fat[x] = kDifSect;
      bool again = false;
      for (std::size_t k = 0; k < fatSectors_.size(); ++k) {
        if (moved[k]) continue;
        const std::uint8_t* old = s_.fatBytes.data() + k * ss_;
        bool same = s_.fatBytes.size() >= (k + 1) * ss_;
        for (std::uint32_t e = 0; same && e < perSector_; ++e)
          same = platform::core::load_le32(old + 4 * e) == fat[k * perSector_ + e];
        if (same) continue;
        if (Status st = next_sector(fatSectors_[k]); st != Status::Ok) return st;
        moved[k] = true;
        again = true;
      }
      if (!again) break;
    }
    top = std::max<std::uint64_t>(top, cursor_);
    std::vector<std::uint8_t> bytes(fat.size() * 4);
    for (std::size_t i = 0; i < fat.size(); ++i) store_le32(&bytes[4 * i], fat[i]);
    for (std::size_t k = 0; k < fatSectors_.size(); ++k) {
      if (!moved[k]) continue;
      std::vector<std::uint32_t> one{fatSectors_[k]};
      if (Status st = write_chain(one, std::span(bytes).subspan(k * ss_, ss_)); st != Status::Ok) return st;
    }
    fatBytes_ = std::move(bytes);

    std::vector<std::uint8_t> difat(difatSectors_.size() * ss_);
    std::size_t next = kHeaderDifatCount;
    for (std::size_t d = 0; d < difatSectors_.size(); ++d) {
      std::uint8_t* p = &difat[d * ss_];
      for (std::uint32_t k = 0; k + 1 < perSector_; ++k, ++next)
        store_le32(p + 4 * k, next < fatSectors_.size() ? fatSectors_[next] : kFreeSect);
      store_le32(p + 4 * (perSector_ - 1), d + 1 < difatSectors_.size() ? difatSectors_[d + 1] : kEndOfChain);
    }
    if (Status st = write_chain(difatSectors_, difat); st != Status::Ok) return st;
    topSector_ = top;
    return Status::Ok;
  }

  Status write_header() {
    Header h;
    h.majorVersion = static_cast<std::uint16_t>(s_.majorVersion);
    h.sectorShift = ss_ == 4096 ? 12 : 9;
    h.dirSectorCount = s_.majorVersion == 4 ? static_cast<std::uint32_t>(dirChain_.size()) : 0;
    h.fatSectorCount = static_cast<std::uint32_t>(fatSectors_.size());
    h.firstDirSector = dirChain_[0];
    h.firstMiniFatSector = miniFatChain_.empty() ? kEndOfChain : miniFatChain_[0];
    h.miniFatSectorCount = static_cast<std::uint32_t>(miniFatChain_.size());
    h.firstDifatSector = difatSectors_.empty() ? kEndOfChain : difatSectors_[0];
    h.difatSectorCount = static_cast<std::uint32_t>(difatSectors_.size());
    h.difat.fill(kFreeSect);
    for (std::size_t i = 0; i < kHeaderDifatCount && i < fatSectors_.size(); ++i) h.difat[i] = fatSectors_[i];
    std::vector<std::uint8_t> bytes = encode_header(h);
    bytes.resize(ss_, 0);
    if (s_.durable && !s_.io->sync()) return Status::IoError;
    if (!s_.io->write_at(0, bytes)) return Status::IoError;
    if (s_.durable && !s_.io->sync()) return Status::IoError;
    if (!s_.tempPath.empty()) {
      if (!rename_durably(s_.tempPath, s_.finalPath, s_.durable, s_.faults.get())) return Status::IoError;
      s_.tempPath.clear();
    }
    // The new state is committed; dropping the old state's trailing sectors is housekeeping, so a failure
    // here leaves a longer but valid file.
    std::uint64_t want = (topSector_ + 1) * ss_;
    if (s_.io->size() > want) s_.io->truncate(want);
    return Status::Ok;
  }

  void finish() {
    std::vector<bool> used(static_cast<std::size_t>(topSector_), false);
    auto mark = [&](const std::vector<std::uint32_t>& c) {
      for (std::uint32_t x : c) used[x] = true;
    };
    for (std::size_t k = 0; k < streams_.size(); ++k) {
      Entry& e = *streams_[k];
      Plan& p = plans_[k];
      if (!p.mini) mark(p.chain);
      e.chain = std::move(p.chain);
      e.mini = p.mini;
      e.dirty = false;
      e.data.reset();  // committed content reads back from the file or the mini stream
    }
    mark(miniChain_);
    mark(dirChain_);
    mark(miniFatChain_);
    mark(fatSectors_);
    mark(difatSectors_);
    s_.committedUsed = std::move(used);
    s_.dirChain = dirChain_;
    s_.dirBytes = std::move(dirBytes_);
    s_.miniFatChain = miniFatChain_;
    s_.miniFatBytes = std::move(miniFatBytes_);
    s_.fatChain = fatSectors_;
    s_.fatBytes = std::move(fatBytes_);
    s_.miniStream = std::move(miniStream_);
    s_.miniChain = std::move(miniChain_);
    s_.miniSectorDirty.assign(s_.miniChain.size(), false);
    s_.miniUsed = std::move(miniUsed_);
    s_.fileSectors = topSector_;
    s_.changed = false;
  }

  CfbState& s_;
  std::uint32_t ss_;
  std::uint32_t perSector_;
  std::uint64_t cursor_ = 0;
  std::uint64_t topSector_ = 0;
  std::vector<Entry*> order_;
  std::vector<DirEntry> dir_;
  std::vector<Entry*> streams_;
  std::vector<Plan> plans_;
  std::vector<bool> miniUsed_;
  std::vector<std::uint8_t> miniStream_;
  std::vector<bool> miniDirty_;
  std::vector<std::uint32_t> miniChain_;
  std::vector<std::uint32_t> dirChain_;
  std::vector<std::uint32_t> miniFatChain_;
  std::vector<std::uint32_t> fatSectors_;
  std::vector<std::uint32_t> difatSectors_;
  std::vector<std::uint8_t> dirBytes_, miniFatBytes_, fatBytes_;
};

}  // namespace

Status commit_state(CfbState& state) {
  if (!state.io) return Status::Reverted;
  if (state.readOnly) return Status::AccessDenied;
  if (!state.changed && state.tempPath.empty()) return Status::Ok;
  Committer c(state);
  return c.run();
}

}  // namespace platform::storage::detail
