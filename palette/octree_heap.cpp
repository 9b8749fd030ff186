/*
 * Sorts pixels into a tree by one bit of blue, green and red per level, then turns its leaves into
 * palette colours and a flat lookup table. insert makes the missing nodes of a pixel's path
 * through new_node; reduce folds nodes of the deepest level back into leaves and returns their
 * children through free_node. number_leaves has to run before prepare_lookup, which copies the
 * averages and indices it leaves in the nodes. Nodes name each other by number, since the block
 * may move; node 0 holds the heads of the level lists.
 */
#include "palette/octree_heap.h"

#include <cstring>

#include "palette/pal_strings.h"
#include "platform/win/global_memory.h"

using namespace platform::win;

namespace pal {

std::mutex& octree_lock() {
  static std::mutex m;
  return m;
}

OctreeHeap& octree() {
  static OctreeHeap heap;
  return heap;
}

namespace {
// The product is formed in 64 bits: 512 nodes need 512 * 80 + 4 = 40964 bytes.
std::uint64_t heap_bytes(std::uint32_t nodes) { return std::uint64_t{nodes} * sizeof(PalOctreeNode) + 4; }
}  // namespace

LONG OctreeHeap::create() {
  free();
  lookup_valid_ = false;
  // GHND gives zeroed memory, which the tree relies on: in_use 0 marks a free node and child 0 a
  // missing one.
  handle_ = GlobalAlloc(GHND, heap_bytes(kInitialNodes));
  if (handle_ == 0) return report(kErrNoMemory, kModuleDiffusion, 401);
  nodes_ = static_cast<PalOctreeNode*>(GlobalLock(handle_));
  if (nodes_ == nullptr) {
    GlobalFree(handle_);
    handle_ = 0;
    return report(kErrNoMemory, kModuleDiffusion, 402);
  }
  capacity_ = kInitialNodes;
  nodes_[kRoot].in_use = 1;
  // Reserving node 0 keeps the number 0 free to mean "none", so the first node handed out is 2.
  nodes_[0].in_use = 1;
  in_use_ = 2;
  first_free_ = 2;
  leaves_ = 0;
  return 1;
}

void OctreeHeap::free() {
  if (handle_ != 0) {
    GlobalUnlock(handle_);
    GlobalFree(handle_);
  }
  handle_ = 0;
  nodes_ = nullptr;
  capacity_ = in_use_ = first_free_ = leaves_ = 0;
  lookup_valid_ = false;
}

// Hands out the lowest free node, zeroed. The block may move here, so a pointer or reference into
// nodes_ taken before the call must not be used after it.
LONG OctreeHeap::new_node(std::uint32_t& out) {
  if (in_use_ >= kMaxNodes) return report(kErrNoMemory, kModuleDiffusion, 401);
  if (in_use_ >= capacity_) {
    GlobalUnlock(handle_);
    nodes_ = nullptr;
    HGLOBAL grown = GlobalReAlloc(handle_, heap_bytes(capacity_ + kGrowNodes), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown != 0) handle_ = grown;
    nodes_ = static_cast<PalOctreeNode*>(GlobalLock(handle_));
    if (grown == 0) {
      // The old block is still there; keep working with it.
      if (nodes_ == nullptr) return report(kErrNoMemory, kModuleDiffusion, 402);
      return report(kErrNoMemory, kModuleDiffusion, 403);
    }
    if (nodes_ == nullptr) return report(kErrNoMemory, kModuleDiffusion, 402);
    // Growth happens when no node is free, so the first new one is the lowest free: 512 on the
    // first growth to 544.
    first_free_ = capacity_;
    capacity_ += kGrowNodes;
  }
  std::uint32_t n = first_free_;
  std::memset(&nodes_[n], 0, sizeof(PalOctreeNode));
  nodes_[n].in_use = 1;
  ++in_use_;
  // Nothing below n is free, so the search can start above it. It may stop at capacity_; the next
  // call then grows the block or finds a lower number set by free_node.
  std::uint32_t f = n + 1;
  while (f < capacity_ && nodes_[f].in_use) ++f;
  first_free_ = f;
  out = n;
  return 1;
}

void OctreeHeap::free_node(std::uint32_t n) {
  std::memset(&nodes_[n], 0, sizeof(PalOctreeNode));
  --in_use_;
  if (n < first_free_) first_free_ = n;
}

LONG OctreeHeap::insert(std::uint8_t blue, std::uint8_t green, std::uint8_t red, std::uint32_t repeat) {
  lookup_valid_ = false;
  std::uint32_t n = kRoot;
  for (int l = 0; l < kLevels && !nodes_[n].leaf; ++l) {
    unsigned mask = 0x80u >> l;
    // Blue 200, green 100, red 50: bit 0x80 is set in blue alone, giving child 4; bit 0x40 in blue
    // and green, giving child 6.
    unsigned c = ((blue & mask) ? 4u : 0u) + ((green & mask) ? 2u : 0u) + ((red & mask) ? 1u : 0u);
    std::uint32_t child = nodes_[n].child[c];
    if (child == 0) {
      LONG r = new_node(child);
      if (r != 1) return r;
      nodes_[n].child[c] = child;
      // Levels 0 to 4 go to the front of their list for reduce; a node of the sixth level is born
      // a leaf and stays out of the lists.
      if (l < kLevels - 1) {
        nodes_[child].next = nodes_[0].child[l];
        nodes_[0].child[l] = child;
      } else {
        nodes_[child].leaf = 1;
        ++leaves_;
      }
    }
    nodes_[child].count += repeat;
    n = child;
  }
  // The walk may have stopped early at a merged leaf, which then takes the colour for its whole
  // subtree.
  nodes_[n].sum[0] += std::uint64_t{red} * repeat;
  nodes_[n].sum[1] += std::uint64_t{green} * repeat;
  nodes_[n].sum[2] += std::uint64_t{blue} * repeat;
  return 1;
}

void OctreeHeap::reduce() {
  lookup_valid_ = false;
  // Starting from the deepest list ensures that the children of the chosen node are leaves, so
  // their sums are complete.
  int level = kLevels - 2;
  while (level >= 0 && nodes_[0].child[level] == 0) --level;
  if (level < 0) return;
  // The node with the fewest pixels; the first in list order wins a tie.
  std::uint32_t best = 0, best_prev = 0, prev = 0;
  for (std::uint32_t n = nodes_[0].child[level]; n != 0; prev = n, n = nodes_[n].next) {
    if (best == 0 || nodes_[n].count < nodes_[best].count) {
      best = n;
      best_prev = prev;
    }
  }
  PalOctreeNode& node = nodes_[best];
  for (std::uint32_t& c : node.child) {
    if (c == 0) continue;
    // Only the sums move up; count already includes the pixels of the children.
    for (int k = 0; k < 3; ++k) node.sum[k] += nodes_[c].sum[k];
    if (nodes_[c].leaf) --leaves_;
    free_node(c);
    c = 0;
  }
  if (best_prev == 0) nodes_[0].child[level] = node.next;
  else nodes_[best_prev].next = node.next;
  node.next = 0;
  node.leaf = 1;
  // Merging three children lowers leaves_ by 2, but a single child by 0, so callers repeat until
  // the limit is met.
  ++leaves_;
}

void OctreeHeap::number(std::uint32_t n, std::uint8_t (*colours)[3], std::uint32_t max_colours, std::uint32_t& next) {
  PalOctreeNode& node = nodes_[n];
  if (node.leaf) {
    std::uint64_t count = node.count;
    // Rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) / 4 = 3. This overwrites the
    // sums, so a second pass would divide the averages again.
    for (int k = 0; k < 3; ++k) node.sum[k] = count == 0 ? 0 : (node.sum[k] + count / 2) / count;
    node.palette_index = next;
    if (next < max_colours)
      for (int k = 0; k < 3; ++k) colours[next][k] = static_cast<std::uint8_t>(node.sum[k]);
    // Counts on past max_colours, so number_leaves still returns the full number of leaves.
    ++next;
    return;
  }
  for (std::uint32_t c : node.child)
    if (c != 0) number(c, colours, max_colours, next);
}

std::uint32_t OctreeHeap::number_leaves(std::uint8_t (*colours)[3], std::uint32_t max_colours) {
  std::uint32_t next = 1;
  if (nodes_ != nullptr) number(kRoot, colours, max_colours, next);
  return next - 1;
}

const PalOctreeNode* OctreeHeap::find_leaf(std::uint8_t blue, std::uint8_t green, std::uint8_t red) const {
  if (nodes_ == nullptr) return nullptr;
  std::uint32_t n = kRoot;
  for (int l = 0; l < kLevels && !nodes_[n].leaf; ++l) {
    unsigned mask = 0x80u >> l;
    unsigned c = ((blue & mask) ? 4u : 0u) + ((green & mask) ? 2u : 0u) + ((red & mask) ? 1u : 0u);
    n = nodes_[n].child[c];
    if (n == 0) return nullptr;
  }
  return nodes_[n].leaf ? &nodes_[n] : nullptr;
}

}  // namespace pal

namespace pal {

void OctreeHeap::fill_lookup(std::uint32_t n, int depth, std::uint32_t b, std::uint32_t g, std::uint32_t r) {
  const PalOctreeNode& node = nodes_[n];
  if (node.leaf || depth == kLevels) {
    if (!node.leaf) return;
    // Every cell below this prefix reaches this leaf.
    int free_bits = kLevels - depth;
    std::uint32_t span = 1u << free_bits;
    for (std::uint32_t bb = 0; bb < span; ++bb)
      for (std::uint32_t gg = 0; gg < span; ++gg)
        for (std::uint32_t rr = 0; rr < span; ++rr) {
          // A leaf at depth 4 leaves 2 free bits per channel: blue prefix 3 covers 12 to 15, and
          // the leaf fills 4 * 4 * 4 = 64 cells.
          std::uint32_t key =
              (((b << free_bits) | bb) << 12) | (((g << free_bits) | gg) << 6) | ((r << free_bits) | rr);
          lookup_[key] = static_cast<std::uint16_t>(n);
        }
    return;
  }
  for (std::uint32_t c = 0; c < 8; ++c)
    if (node.child[c] != 0)
      fill_lookup(node.child[c], depth + 1, (b << 1) | ((c >> 2) & 1), (g << 1) | ((c >> 1) & 1), (r << 1) | (c & 1));
}

void OctreeHeap::prepare_lookup() {
  if (lookup_valid_) return;
  // 6 bits for each of three channels make 2^18 cells; 0 means no leaf. Node numbers stay below
  // 2048 and fit 16 bits.
  lookup_.assign(std::size_t{1} << 18, 0);
  leaf_colours_.assign(capacity_, LeafColour{0, 0, 0, 0});
  if (nodes_ == nullptr) return;
  fill_lookup(kRoot, 0, 0, 0, 0);
  // A numbered leaf holds its average colour; the low bytes are what a pixel gets compared with.
  for (std::uint32_t n = 0; n < capacity_; ++n)
    if (nodes_[n].in_use && nodes_[n].leaf)
      leaf_colours_[n] =
          LeafColour{static_cast<std::uint8_t>(nodes_[n].palette_index), static_cast<std::uint8_t>(nodes_[n].sum[0]),
                     static_cast<std::uint8_t>(nodes_[n].sum[1]), static_cast<std::uint8_t>(nodes_[n].sum[2])};
  lookup_valid_ = true;
}

}  // namespace pal
