// Stream content between commits: reading committed sectors (regular or mini) and materialising a stream
// in memory before it is changed.
#include <algorithm>
#include <cstring>

#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_state.h"

namespace platform::storage::detail {

// Follows the FAT from e.start for exactly chainSectors links, so a loop in a damaged FAT cannot
// keep it running. The chain is built aside and moved in only when complete; on failure
// chainLoaded stays false and e.chain is as it was.
Status load_chain(CfbState& s, Entry& e) {
  if (e.chainLoaded) return Status::Ok;
  std::vector<std::uint32_t> chain(e.chainSectors);
  std::uint32_t cur = e.start;
  for (std::uint32_t& link : chain) {
    if (cur >= s.fat.size()) return Status::Corrupt;
    link = cur;
    cur = s.fat[cur];
  }
  e.chain = std::move(chain);
  e.chainLoaded = true;
  return Status::Ok;
}

Status read_stream_at(CfbState& s, Entry& e, std::uint64_t offset, std::span<std::uint8_t> out) {
  // Testing offset first keeps e.size - offset from wrapping below zero.
  if (offset > e.size || out.size() > e.size - offset) return Status::Corrupt;
  if (e.data) {
    std::memcpy(out.data(), e.data->data() + offset, out.size());
    return Status::Ok;
  }
  if (Status st = load_chain(s, e); st != Status::Ok) return st;
  std::size_t done = 0;
  const std::uint64_t unit = e.mini ? kMiniSectorSize : s.sectorSize;
  while (done < out.size()) {
    std::uint64_t pos = offset + done;
    std::size_t idx = static_cast<std::size_t>(pos / unit);
    std::size_t within = static_cast<std::size_t>(pos % unit);
    if (idx >= e.chain.size()) return Status::Corrupt;
    // Extend over physically consecutive sectors so a contiguous stream reads in one call.
    std::size_t run = 1;
    // With 512-byte sectors, chain 7, 8, 9, offset 500 and 1000 bytes wanted, a run of 1 covers 12
    // bytes, 2 covers 524 and 3 covers 1036, so one read_at fetches all 1000.
    while (idx + run < e.chain.size() && e.chain[idx + run] == e.chain[idx] + run &&
           run * unit - within < out.size() - done)
      ++run;
    std::size_t n = std::min<std::size_t>(run * unit - within, out.size() - done);
    if (e.mini) {
      std::uint64_t at = std::uint64_t(e.chain[idx]) * kMiniSectorSize + within;
      if (at + n > s.miniStream.size()) return Status::Corrupt;
      std::memcpy(out.data() + done, s.miniStream.data() + at, n);
    } else {
      // The header takes the first sector-sized block, so sector 4 of 512 bytes starts at 5 * 512
      // = 2560.
      std::uint64_t at = (std::uint64_t(e.chain[idx]) + 1) * s.sectorSize + within;
      if (!s.io->read_at(at, out.subspan(done, n))) return Status::IoError;
    }
    done += n;
  }
  return Status::Ok;
}

Status materialise(CfbState& s, Entry& e) {
  if (e.data) return Status::Ok;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(e.size));
  // e.data is still empty here, which makes read_stream_at go to the committed sectors; it is set
  // only once every byte has arrived.
  if (Status st = read_stream_at(s, e, 0, bytes); st != Status::Ok) return st;
  e.data = std::move(bytes);
  return Status::Ok;
}

void kill_entry(CfbState& s, Entry& e) {
  e.alive = false;
  s.treeChanged = true;
  if (e.mini) {
    for (std::uint32_t m : e.chain)
      if (m < s.miniUsed.size()) s.miniUsed[m] = false;
  } else if (load_chain(s, e) == Status::Ok) {
    // Regular sectors only wait in pendingFree, because the last committed state may still use
    // them.
    s.pendingFree.insert(s.pendingFree.end(), e.chain.begin(), e.chain.end());
  }
  e.chain.clear();
  e.data.reset();
  for (std::size_t i = 0; i < e.children.size(); ++i) kill_entry(s, *child_entry(s, e, i));
  e.children.clear();
}

}  // namespace platform::storage::detail
