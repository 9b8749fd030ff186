#include "platform/storage/cfb_directory.h"

#include <bit>

namespace platform::storage::detail {
namespace {

// A size-balanced tree has every empty child below depth floor(log2 n) - 1, so colouring the nodes of the
// deepest level red (and all others black) gives every path the same number of black nodes.
std::uint32_t link(const std::vector<std::uint32_t>& ids, std::size_t lo, std::size_t hi, int depth, int redDepth,
                   std::vector<DirEntry>& dir) {
  if (lo >= hi) return kNoStream;
  std::size_t mid = lo + (hi - lo) / 2;
  DirEntry& e = dir[ids[mid]];
  e.color = (depth == redDepth && redDepth > 0) ? kRed : kBlack;
  std::uint32_t left = link(ids, lo, mid, depth + 1, redDepth, dir);
  std::uint32_t right = link(ids, mid + 1, hi, depth + 1, redDepth, dir);
  dir[ids[mid]].left = left;
  dir[ids[mid]].right = right;
  return ids[mid];
}

DirEntry named(const Entry& e) {
  DirEntry d;
  for (std::size_t i = 0; i < e.name.size() && i < 31; ++i) d.name[i] = e.name[i];
  d.nameBytes = static_cast<std::uint16_t>((e.name.size() + 1) * 2);
  d.type = e.type;
  d.color = kBlack;
  d.clsid = e.clsid;
  d.stateBits = e.stateBits;
  if (e.type != kTypeStream) {
    d.created = e.created;
    d.modified = e.modified;
  }
  d.startSector = kEndOfChain;
  return d;
}

}  // namespace

std::uint32_t link_red_black(const std::vector<std::uint32_t>& ids, std::vector<DirEntry>& dir) {
  if (ids.empty()) return kNoStream;
  int redDepth = std::bit_width(ids.size()) - 1;
  return link(ids, 0, ids.size(), 0, redDepth, dir);
}

void build_directory(Entry& root, std::vector<Entry*>& order, std::vector<DirEntry>& dir) {
  order.clear();
  dir.clear();
  order.push_back(&root);
  dir.push_back(named(root));
  // Breadth first: each storage's children take consecutive ids after it.
  for (std::size_t i = 0; i < order.size(); ++i) {
    Entry* storage = order[i];
    if (storage->type == kTypeStream) continue;
    std::vector<std::uint32_t> ids;
    for (auto& c : storage->children) {
      ids.push_back(static_cast<std::uint32_t>(order.size()));
      order.push_back(c.entry.get());
      dir.push_back(named(*c.entry));
    }
    dir[i].child = link_red_black(ids, dir);
  }
}

}  // namespace platform::storage::detail
