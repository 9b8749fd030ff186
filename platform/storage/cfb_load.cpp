// Loading a compound file into memory: header, DIFAT, FAT, directory, mini FAT and mini stream, each
// checked before it is trusted. Chains are followed with a visited set and a length limit, every sector
// and index is range-checked, and no sector may belong to two chains, so a commit that avoids the
// committed sectors can never overwrite live data.
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/byte_codec.h"
#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_names.h"
#include "platform/storage/cfb_sector_set.h"
#include "platform/storage/cfb_state.h"

namespace platform::storage::detail {
namespace {

using platform::core::load_le32;

// Version 3 writers leave garbage in the high word of a stream's size; only the low word counts there.
std::uint64_t committed_size(int majorVersion, std::uint64_t size) {
  return majorVersion == 3 ? (size & 0xFFFFFFFFu) : size;
}

// The element's own fields, as the directory entry gives them.
void describe(const DirEntry& d, Entry& e) {
  e.type = d.type;
  const std::size_t units = d.nameBytes / 2 - 1;
  e.name.assign(d.name.begin(), d.name.begin() + static_cast<std::ptrdiff_t>(units));
  e.clsid = d.clsid;
  e.stateBits = d.stateBits;
  e.created = d.created;
  e.modified = d.modified;
}

class Loader {
 public:
  explicit Loader(CfbState& s) : s_(s) {}

  Status run() {
    std::uint64_t fileSize = s_.io->size();
    if (fileSize < kHeaderSize) return Status::NotCompoundFile;
    std::vector<std::uint8_t> hb(kHeaderSize);
    if (!s_.io->read_at(0, hb)) return Status::IoError;
    if (!decode_header(hb, h_)) return Status::NotCompoundFile;
    if (h_.byteOrder != 0xFFFE || h_.miniSectorShift != 6 || h_.miniStreamCutoff != kMiniStreamCutoff)
      return Status::Corrupt;
    if (h_.majorVersion == 3 && h_.sectorShift == 9) {
      ss_ = 512;
    } else if (h_.majorVersion == 4 && h_.sectorShift == 12) {
      ss_ = 4096;
    } else {
      return Status::Corrupt;
    }
    if (fileSize < ss_) return Status::Corrupt;
    // A last sector cut short by its writer reads as zero-padded.
    std::uint64_t sectors = (fileSize - ss_ + ss_ - 1) / ss_;
    if (sectors > kMaxRegSect) return Status::TooLarge;
    nsect_ = static_cast<std::uint32_t>(sectors);
    perSector_ = ss_ / 4;
    owner_.resize(nsect_);

    if (Status st = load_fat(); st != Status::Ok) return st;
    if (Status st = load_directory(); st != Status::Ok) return st;
    if (Status st = load_mini(); st != Status::Ok) return st;
    if (Status st = build_tree(); st != Status::Ok) return st;
    keep_mini_run_on();

    s_.sectorSize = ss_;
    s_.majorVersion = h_.majorVersion;
    free_unclaimed();
    s_.committedUsed = std::move(owner_);
    s_.difatChain = std::move(difatSectors_);
    s_.treeChanged = false;
    s_.changed = false;
    return Status::Ok;
  }

 private:
  bool claim(std::uint32_t sector) {
    if (sector >= nsect_ || owner_.contains(sector)) return false;
    owner_.set(sector, true);
    return true;
  }

  Status read_sector(std::uint32_t sector, std::span<std::uint8_t> out) {
    return s_.io->read_at(std::uint64_t(sector + 1) * ss_, out.subspan(0, ss_)) ? Status::Ok : Status::IoError;
  }

  Status load_fat() {
    if (h_.fatSectorCount > nsect_ || h_.difatSectorCount > nsect_) return Status::Corrupt;
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(h_.fatSectorCount);
    for (std::size_t i = 0; i < kHeaderDifatCount && fatSectors.size() < h_.fatSectorCount; ++i)
      fatSectors.push_back(h_.difat[i]);
    std::vector<std::uint8_t> buf(ss_);
    std::uint32_t next = h_.firstDifatSector;
    for (std::uint32_t n = 0; n < h_.difatSectorCount && fatSectors.size() < h_.fatSectorCount; ++n) {
      if (!claim(next)) return Status::Corrupt;
      difatSectors_.push_back(next);
      if (Status st = read_sector(next, buf); st != Status::Ok) return st;
      for (std::uint32_t k = 0; k + 1 < perSector_ && fatSectors.size() < h_.fatSectorCount; ++k)
        fatSectors.push_back(load_le32(&buf[4 * k]));
      next = load_le32(&buf[4 * (perSector_ - 1)]);
    }
    if (fatSectors.size() != h_.fatSectorCount) return Status::Corrupt;
    for (std::uint32_t sec : fatSectors)
      if (!claim(sec)) return Status::Corrupt;
    // The FAT is read straight into its entries, which cover the whole file.
    fatEntries_ = std::size_t(h_.fatSectorCount) * perSector_;
    std::vector<std::uint32_t>& fat = s_.fat;
    fat.clear();
    fat.resize((std::max<std::size_t>(fatEntries_, nsect_) + perSector_ - 1) / perSector_ * perSector_);
    std::fill(fat.begin() + static_cast<std::ptrdiff_t>(fatEntries_), fat.end(), kFreeSect);
    if (Status st = read_runs(fatSectors, {reinterpret_cast<std::uint8_t*>(fat.data()), fatEntries_ * 4});
        st != Status::Ok)
      return st;
    if constexpr (std::endian::native != std::endian::little)
      for (std::size_t i = 0; i < fatEntries_; ++i) fat[i] = load_le32(reinterpret_cast<const std::uint8_t*>(&fat[i]));
    for (std::uint32_t sec : fatSectors) settle(sec, kFatSect);
    for (std::uint32_t sec : difatSectors_) settle(sec, kDifSect);
    s_.fatChain = fatSectors;
    return Status::Ok;
  }

  // Follows a FAT chain from `start`, claiming each sector; at most `limit` sectors.
  Status follow(std::uint32_t start, std::uint64_t limit, std::vector<std::uint32_t>& out) {
    out.clear();
    std::uint32_t cur = start;
    while (cur != kEndOfChain) {
      if (cur >= nsect_ || cur >= fatEntries_ || out.size() >= limit) return Status::Corrupt;
      if (!claim(cur)) return Status::Corrupt;  // a loop, or a sector of another chain
      out.push_back(cur);
      cur = s_.fat[cur];
    }
    return Status::Ok;
  }

  // Claims the first `count` sectors of a FAT chain from `start`; the chain may go on past them.
  Status follow_first(std::uint32_t start, std::uint64_t count, std::vector<std::uint32_t>& out) {
    out.clear();
    for (std::uint32_t cur = start; out.size() < count; cur = s_.fat[cur]) {
      if (cur >= nsect_ || cur >= fatEntries_ || !claim(cur)) return Status::Corrupt;
      out.push_back(cur);
    }
    return Status::Ok;
  }

  // The sectors the mini stream's chain ran on into, as far as no other chain has them: they stay claimed
  // until the next commit, since the committed FAT still reaches them.
  void keep_mini_run_on() {
    for (std::uint32_t cur = miniRunOn_; cur < nsect_ && cur < fatEntries_ && claim(cur);) {
      const std::uint32_t next = s_.fat[cur];
      settle(cur, kFreeSect);
      s_.pendingFree.push_back(cur);
      cur = next;
    }
  }

  Status read_chain(const std::vector<std::uint32_t>& chain, std::vector<std::uint8_t>& out, std::uint64_t bytes) {
    out.assign(chain.size() * std::size_t(ss_), 0);
    if (Status st = read_runs(chain, out); st != Status::Ok) return st;
    out.resize(bytes);
    return Status::Ok;
  }

  // Reads the sectors of a chain (already range-checked) into `out`. Sectors lying close together in the
  // file, in whatever order the chain takes them, come in one read call: in-place commits scatter the
  // tables' sectors over a small area, and a call each would cost more than the few bytes read in between.
  Status read_runs(const std::vector<std::uint32_t>& chain, std::span<std::uint8_t> out) {
    constexpr std::uint32_t kBridgedGap = 8;  // sectors
    const bool oneRun = std::adjacent_find(chain.begin(), chain.end(),
                                           [](std::uint32_t a, std::uint32_t b) { return b != a + 1; }) == chain.end();
    if (oneRun) {
      if (chain.empty()) return Status::Ok;
      return s_.io->read_at(std::uint64_t(chain[0] + 1) * ss_, out.subspan(0, chain.size() * ss_)) ? Status::Ok
                                                                                                   : Status::IoError;
    }
    // Chain positions ordered by sector: (sector, position) in one key sorts fastest.
    std::vector<std::uint64_t> byPlace(chain.size());
    for (std::uint32_t i = 0; i < byPlace.size(); ++i) byPlace[i] = std::uint64_t{chain[i]} << 32 | i;
    std::sort(byPlace.begin(), byPlace.end());
    auto sector_of = [&](std::size_t g) { return static_cast<std::uint32_t>(byPlace[g] >> 32); };
    auto position_of = [&](std::size_t g) { return static_cast<std::uint32_t>(byPlace[g]); };
    // The sectors in between go to a scratch piece.
    std::vector<std::uint8_t> gap(std::size_t(kBridgedGap - 1) * ss_);
    std::vector<std::span<std::uint8_t>> pieces;
    for (std::size_t g = 0; g < byPlace.size();) {
      pieces.clear();
      const std::uint32_t first = sector_of(g);
      for (std::uint32_t at = first;; ++g) {
        const std::uint32_t sector = sector_of(g);
        if (sector > at) pieces.push_back(std::span(gap).first(std::size_t(sector - at) * ss_));
        const std::span<std::uint8_t> to = out.subspan(std::size_t(position_of(g)) * ss_, ss_);
        if (sector == at && !pieces.empty() && pieces.back().data() + pieces.back().size() == to.data())
          pieces.back() = {pieces.back().data(), pieces.back().size() + ss_};
        else pieces.push_back(to);
        at = sector + 1;
        if (g + 1 == byPlace.size() || sector_of(g + 1) - sector > kBridgedGap) break;
      }
      ++g;
      if (!s_.io->read_into(std::uint64_t(first + 1) * ss_, pieces)) return Status::IoError;
    }
    return Status::Ok;
  }

  Status load_directory() {
    std::vector<std::uint32_t> chain;
    if (Status st = follow(h_.firstDirSector, nsect_, chain); st != Status::Ok) return st;
    if (chain.empty()) return Status::Corrupt;
    std::vector<std::uint8_t> bytes;
    if (Status st = read_chain(chain, bytes, chain.size() * std::uint64_t(ss_)); st != Status::Ok) return st;
    if (bytes[kEntryType] != kTypeRoot) return Status::Corrupt;
    s_.dirChain = chain;
    s_.dirBytes = std::move(bytes);
    dirCount_ = s_.dirBytes.size() / kDirEntrySize;
    for (std::size_t i = 0; i < dirCount_; ++i) {
      const std::uint8_t* e = dir(i);
      const std::uint8_t type = e[kEntryType];
      const std::uint16_t nameBytes = platform::core::load_le16(e + kEntryNameBytes);
      if (type == kTypeUnused) continue;
      if (type != kTypeStorage && type != kTypeStream && type != kTypeRoot) return Status::Corrupt;
      if (nameBytes < 4 || nameBytes > 64 || nameBytes % 2 != 0) return Status::Corrupt;
    }
    return Status::Ok;
  }

  std::uint64_t stream_size(const DirEntry& e) const { return committed_size(h_.majorVersion, e.size); }
  std::uint64_t stream_size(const std::uint8_t* raw) const { return committed_size(h_.majorVersion, entry_size(raw)); }

  Status load_mini() {
    const DirEntry root = decode_dir_entry(entry_bytes(0));
    std::uint64_t miniSize = stream_size(root);
    // Writers that record the mini stream's used bytes leave its last mini sector partly covered: that
    // sector is whole in the file all the same.
    if (miniSize % kMiniSectorSize != 0) miniSize += kMiniSectorSize - miniSize % kMiniSectorSize;
    if (miniSize > std::uint64_t(nsect_) * ss_ || miniSize > kMaxStreamSize) return Status::Corrupt;
    std::uint64_t need = (miniSize + ss_ - 1) / ss_;
    std::vector<std::uint32_t> chain;
    if (Status st = follow_first(root.startSector, need, chain); st != Status::Ok) return st;
    // A longer chain than the size needs: only the needed sectors are read and claimed now. Some writers
    // let the chain run on into other streams' sectors; what no other chain has is kept after the tree.
    if (!chain.empty()) {
      miniRunOn_ = s_.fat[chain.back()];
      settle(chain.back(), kEndOfChain);
    }
    if (Status st = read_chain(chain, s_.miniStream, miniSize); st != Status::Ok) return st;
    s_.miniChain = chain;
    s_.miniSectorDirty.assign(chain.size(), false);

    std::vector<std::uint32_t> mfChain;
    if (h_.miniFatSectorCount == 0 && h_.firstMiniFatSector == kEndOfChain) {
      mfChain.clear();
    } else if (Status st = follow(h_.firstMiniFatSector, nsect_, mfChain); st != Status::Ok) {
      return st;
    }
    std::vector<std::uint8_t> bytes;
    if (Status st = read_chain(mfChain, bytes, mfChain.size() * std::uint64_t(ss_)); st != Status::Ok) return st;
    miniFat_.resize(bytes.size() / 4);
    for (std::size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = load_le32(&bytes[4 * i]);
    s_.miniFatChain = mfChain;
    s_.miniFatBytes = std::move(bytes);
    miniSectors_ = static_cast<std::uint32_t>(miniSize / kMiniSectorSize);
    s_.miniUsed.assign(miniSectors_, false);
    return Status::Ok;
  }

  // A small stream's mini chain is claimed and kept in its element, built now.
  Status load_mini_chain(const DirEntry& d, Entry& e) {
    e.mini = true;
    std::uint64_t need = (e.size + kMiniSectorSize - 1) / kMiniSectorSize;
    std::uint32_t cur = d.startSector;
    while (e.chain.size() < need) {
      if (cur >= miniSectors_ || cur >= miniFat_.size() || s_.miniUsed[cur]) return Status::Corrupt;
      s_.miniUsed[cur] = true;
      e.chain.push_back(cur);
      cur = miniFat_[cur];
    }
    return Status::Ok;
  }

  // A regular stream's chain is checked and claimed here; it is read from the FAT when the stream is first
  // used. Chains are mostly runs of consecutive sectors, taken a run at a time: following them link by
  // link waits on each load.
  Status claim_regular_chain(std::uint32_t start, std::uint64_t size) {
    std::uint64_t need = (size + ss_ - 1) / ss_;
    if (need > nsect_) return Status::Corrupt;
    std::uint32_t cur = start, last = cur;
    const std::size_t limit = std::min<std::size_t>(nsect_, fatEntries_);
    const std::vector<std::uint32_t>& fat = s_.fat;
    if (linked_.empty()) find_links(limit);
    for (std::uint64_t n = 0; n < need;) {
      if (cur >= limit || owner_.contains(cur)) return Status::Corrupt;
      const std::uint32_t most = static_cast<std::uint32_t>(std::min<std::uint64_t>(need - n, limit - cur));
      std::uint32_t run = consecutive_run(cur, most);
      // A sector of the run another chain has claimed ends the run; the check above then refuses it.
      run = static_cast<std::uint32_t>(owner_.first_in(cur, run) - cur);
      owner_.add_run(cur, run);
      last = cur + run - 1;
      cur = fat[last];
      n += run;
    }
    // Another writer may leave the chain running on past the stream's size.
    settle(last, kEndOfChain);
    return Status::Ok;
  }

  // Checks and claims the element at `i` of a storage's child tree. Storages and small streams are built;
  // regular and empty streams are left to build on first use.
  Status load_child(std::uint32_t i, Entry& parent, std::vector<std::pair<Entry*, std::uint32_t>>& storages) {
    const std::uint8_t* raw = dir(i);
    const std::uint8_t type = raw[kEntryType];
    if (type != kTypeStorage && type != kTypeStream) return Status::Corrupt;
    if (!valid_name(raw)) return Status::Corrupt;
    if (type == kTypeStream) {
      const std::uint64_t size = stream_size(raw);
      if (size > kMaxStreamSize) return Status::TooLarge;
      if (size == 0 || size >= kMiniStreamCutoff) {
        if (size != 0)
          if (Status st = claim_regular_chain(load_le32(raw + kEntryStart), size); st != Status::Ok) return st;
        parent.children.push_back(Child{nullptr, i});
        return Status::Ok;
      }
    }
    const DirEntry d = decode_dir_entry(entry_bytes(i));
    auto e = std::make_shared<Entry>();
    describe(d, *e);
    e->parent = &parent;
    e->dirId = i;
    s_.dirOrder[i] = e.get();
    if (type == kTypeStream) {
      e->size = stream_size(raw);
      if (Status st = load_mini_chain(d, *e); st != Status::Ok) return st;
    } else {
      storages.emplace_back(e.get(), d.child);
    }
    parent.children.push_back(Child{std::move(e), i});
    return Status::Ok;
  }

  Status build_tree() {
    const DirEntry top = decode_dir_entry(entry_bytes(0));
    std::vector<std::uint8_t> seen(dirCount_, 0);
    seen[0] = 1;
    s_.dirOrder.assign(dirCount_, nullptr);
    auto root = std::make_shared<Entry>();
    root->type = kTypeRoot;
    root->name = u"Root Entry";
    root->clsid = top.clsid;
    root->stateBits = top.stateBits;
    // Each pending item: a storage whose child tree still has to be walked.
    std::vector<std::pair<Entry*, std::uint32_t>> storages{{root.get(), top.child}};
    std::vector<std::uint32_t> stack;
    // Every child comes from the directory here: names compare straight from its entries.
    auto before = [&](const Child& x, const Child& y) {
      auto unit_of = [](const std::uint8_t* e) { return [e](std::size_t i) { return entry_name_unit(e, i); }; };
      const std::uint8_t* a = dir(x.dirId);
      const std::uint8_t* b = dir(y.dirId);
      return compare_names_by(entry_name_units(a), unit_of(a), entry_name_units(b), unit_of(b)) < 0;
    };
    auto ascending = [&](const std::vector<Child>& kids) {
      return std::adjacent_find(kids.begin(), kids.end(),
                                [&](const Child& x, const Child& y) { return !before(x, y); }) == kids.end();
    };
    while (!storages.empty()) {
      auto [parent, top] = storages.back();
      storages.pop_back();
      // In-order walk: a well-formed tree yields the children already sorted.
      stack.clear();
      std::uint32_t cur = top;
      while (cur != kNoStream || !stack.empty()) {
        while (cur != kNoStream) {
          if (cur >= dirCount_ || seen[cur]) return Status::Corrupt;  // out of range, or a loop
          seen[cur] = 1;
          stack.push_back(cur);
          cur = load_le32(dir(cur) + kEntryLeft);
        }
        std::uint32_t i = stack.back();
        stack.pop_back();
        cur = load_le32(dir(i) + kEntryRight);
        if (Status st = load_child(i, *parent, storages); st != Status::Ok) return st;
      }
      // Some writers leave the tree out of order; lookups need it sorted, and no two names the same.
      auto& kids = parent->children;
      if (!ascending(kids)) {
        std::sort(kids.begin(), kids.end(), before);
        if (!ascending(kids)) return Status::Corrupt;
      }
    }
    s_.dirOrder[0] = root.get();
    s_.root = root;
    return Status::Ok;
  }

  CfbState& s_;
  Header h_;
  std::uint32_t ss_ = 512;
  std::uint32_t perSector_ = 128;
  std::uint32_t nsect_ = 0;
  std::uint32_t miniSectors_ = 0;
  std::uint32_t miniRunOn_ = kEndOfChain;  // where the mini stream's chain went on past its size
  SectorSet owner_;
  SectorSet linked_;  // FAT entries that link to the next sector
  // s_.fat becomes the FAT as this writer would write it for the chains found: an entry that differs
  // from the file's (another writer's leftovers) is set, and its FAT sector listed for rewriting.
  void settle(std::uint32_t sector, std::uint32_t value) {
    if (s_.fat[sector] == value) return;
    s_.fat[sector] = value;
    const std::uint32_t k = sector / perSector_;
    if (s_.fatStale.empty() || s_.fatStale.back() != k) s_.fatStale.push_back(k);
  }
  // How many sectors from `from` on (at most `most`, at least 1) follow each other in the FAT.
  std::uint32_t consecutive_run(std::uint32_t from, std::uint32_t most) const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(most, linked_.first_free(from) - from + 1));
  }
  // Marks every FAT entry that links to the next sector, in one pass: chains are mostly runs of consecutive
  // sectors, and a run is then found from a few words of bits instead of entry by entry.
  void find_links(std::size_t count) {
    const std::uint32_t* fat = s_.fat.data();
    linked_.resize(count);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) linked_.add_eight(i, links_to_next(fat + i, static_cast<std::uint32_t>(i + 1)));
    for (; i < count; ++i)
      if (fat[i] == i + 1) linked_.set(i, true);
  }
  // Bit k set where block[k] == next + k.
  static unsigned links_to_next(const std::uint32_t* block, std::uint32_t next) {
#if defined(__SSE2__)
    const __m128i base = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(next)), _mm_setr_epi32(0, 1, 2, 3));
    const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), base);
    const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 4)),
                                         _mm_add_epi32(base, _mm_set1_epi32(4)));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(low)) | _mm_movemask_ps(_mm_castsi128_ps(high)) << 4);
#else
    unsigned equal = 0;
    for (unsigned k = 0; k < 8; ++k) equal |= unsigned(block[k] == next + k) << k;
    return equal;
#endif
  }

  // Sectors no chain claimed are free.
  void free_unclaimed() {
    const std::size_t n = s_.fat.size();
    for (std::uint64_t x = owner_.first_free(0); x < n; x = owner_.first_free(x + 1))
      if (s_.fat[x] != kFreeSect) settle(static_cast<std::uint32_t>(x), kFreeSect);
  }
  // A name is its code units up to the terminator its length gives (4 to 64 bytes, checked with the
  // directory); an empty name or a zero unit before the terminator is damage.
  static bool valid_name(const std::uint8_t* raw) {
    const std::size_t units = entry_name_units(raw);
    // Bit k set where unit k is zero: none before the terminator, and the terminator.
    std::uint32_t zero = 0;
#if defined(__SSE2__)
    const __m128i none = _mm_setzero_si128();
    for (int half = 0; half < 2; ++half) {
      const auto* p = reinterpret_cast<const __m128i*>(raw + 32 * half);
      const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(p), none);
      const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(p + 1), none);
      zero |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b))) << (16 * half);
    }
#else
    for (std::size_t k = 0; k < 32; ++k) zero |= std::uint32_t(platform::core::load_le16(raw + 2 * k) == 0) << k;
#endif
    return (zero & ((std::uint32_t{1} << units) - 1)) == 0 && (zero >> units & 1) != 0;
  }
  const std::uint8_t* dir(std::size_t i) const { return s_.dirBytes.data() + i * kDirEntrySize; }
  std::span<const std::uint8_t> entry_bytes(std::size_t i) const { return {dir(i), kDirEntrySize}; }
  std::size_t fatEntries_ = 0;
  std::size_t dirCount_ = 0;
  std::vector<std::uint32_t> difatSectors_;
  std::vector<std::uint32_t> miniFat_;
};

}  // namespace

std::shared_ptr<Entry> build_committed_stream(CfbState& s, Entry& parent, std::uint32_t dirId) {
  const DirEntry d = decode_dir_entry(std::span(s.dirBytes).subspan(std::size_t(dirId) * kDirEntrySize, kDirEntrySize));
  auto e = std::make_shared<Entry>();
  describe(d, *e);
  e->parent = &parent;
  e->dirId = dirId;
  e->size = committed_size(s.majorVersion, d.size);
  if (e->size != 0) {
    e->start = d.startSector;
    e->chainSectors = static_cast<std::uint32_t>((e->size + s.sectorSize - 1) / s.sectorSize);
    e->chainLoaded = false;
  }
  if (dirId < s.dirOrder.size()) s.dirOrder[dirId] = e.get();
  return e;
}

Status load_state(CfbState& state) {
  CfbState fresh;
  fresh.io = std::move(state.io);
  fresh.readOnly = state.readOnly;
  fresh.durable = state.durable;
  fresh.faults = state.faults;
  fresh.tempPath = state.tempPath;
  fresh.finalPath = state.finalPath;
  Loader loader(fresh);
  Status st = loader.run();
  if (st != Status::Ok) {
    state.io = std::move(fresh.io);
    return st;
  }
  state = std::move(fresh);
  return Status::Ok;
}

void init_empty_state(CfbState& s) {
  s.sectorSize = 512;
  s.majorVersion = 3;
  s.root = std::make_shared<Entry>();
  s.root->type = kTypeRoot;
  s.root->name = u"Root Entry";
  s.miniStream.clear();
  s.miniChain.clear();
  s.miniSectorDirty.clear();
  s.miniUsed.clear();
  s.committedUsed.clear();
  s.dirChain.clear();
  s.miniFatChain.clear();
  s.fatChain.clear();
  s.dirBytes.clear();
  s.miniFatBytes.clear();
  s.difatChain.clear();
  s.fat.clear();
  s.fatStale.clear();
  s.pendingFree.clear();
  s.dirOrder.clear();
  s.treeChanged = true;
  s.changed = true;
}

}  // namespace platform::storage::detail
