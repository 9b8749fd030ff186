// The octree of the optimised palette: a process-wide heap of nodes in one moveable global block (512
// nodes at first, growing by 32 up to 2048), six levels below the root, reduced on the fly. Node numbers
// never move when the heap grows. Pixel counts and colour sums are 64-bit, so long clips cannot wrap them.
// One build at a time: every entry point that touches the tree holds octree_lock().
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win/win_types.h"

namespace pal {

struct PalOctreeNode {
  std::uint32_t in_use;
  std::uint32_t leaf;
  std::uint32_t next;           // next node of the same level list
  std::uint32_t palette_index;  // leaf, after numbering
  std::uint64_t count;          // pixels that passed through the node
  std::uint64_t sum[3];         // leaf: red, green, blue sums; after numbering the average colour
  std::uint32_t child[8];       // inner node: child node numbers (0 none); node 0: heads of the level lists
};
static_assert(sizeof(PalOctreeNode) == 80, "node layout");

constexpr std::uint32_t kInitialNodes = 512;
constexpr std::uint32_t kGrowNodes = 32;
constexpr std::uint32_t kMaxNodes = 2048;
constexpr std::uint32_t kRoot = 1;
constexpr int kLevels = 6;
constexpr std::uint32_t kPaletteLeaves = 235;
constexpr std::uint32_t kFrameLeaves = 235 + 64;

std::mutex& octree_lock();

// The heap and its counters. All functions expect octree_lock() held.
class OctreeHeap {
 public:
  // Frees an earlier heap, makes a new one; 1 or the recorded error.
  LONG create();
  void free();
  bool exists() const { return nodes_ != nullptr; }

  // Adds one pixel `repeat` times (a run of equal pixels: after the first, no node is added, so nothing is
  // reduced in between); 1 or the recorded error of a node that could not be had.
  LONG insert(std::uint8_t blue, std::uint8_t green, std::uint8_t red, std::uint32_t repeat = 1);
  // Merges the children of the smallest node of the deepest level list into it.
  void reduce();
  std::uint32_t leaves() const { return leaves_; }
  std::uint32_t nodes_in_use() const { return in_use_; }
  // Numbers the leaves depth-first from 1, turns their sums into averages; gives the number of leaves.
  std::uint32_t number_leaves(std::uint8_t (*colours)[3], std::uint32_t max_colours);
  // The leaf reached with these values, or 0 when a node on the way is missing.
  const PalOctreeNode* find_leaf(std::uint8_t blue, std::uint8_t green, std::uint8_t red) const;
  // The walk depends only on the top six bits of each channel: a table of the leaf of every such cell,
  // made once for a tree that no longer changes (the diffusion calls), dropped by any change.
  // Each leaf's palette index and colour, packed small for the diffusion's inner loop.
  struct LeafColour {
    std::uint8_t index, red, green, blue;
  };
  void prepare_lookup();
  // The table and the packed leaves as plain arrays, for loops that write bytes (which could alias them).
  const std::uint16_t* lookup_table() const { return lookup_.data(); }
  const LeafColour* leaf_colours() const { return leaf_colours_.data(); }
  const LeafColour* lookup_leaf(std::uint8_t blue, std::uint8_t green, std::uint8_t red) const {
    std::uint32_t n =
        lookup_[(std::uint32_t{blue} >> 2 << 12) | (std::uint32_t{green} >> 2 << 6) | (std::uint32_t{red} >> 2)];
    return n != 0 ? &leaf_colours_[n] : nullptr;
  }

  PalOctreeNode& node(std::uint32_t n) { return nodes_[n]; }

 private:
  LONG new_node(std::uint32_t& out);
  void free_node(std::uint32_t n);
  void number(std::uint32_t n, std::uint8_t (*colours)[3], std::uint32_t max_colours, std::uint32_t& next);
  void fill_lookup(std::uint32_t n, int depth, std::uint32_t b, std::uint32_t g, std::uint32_t r);

  HGLOBAL handle_ = 0;
  PalOctreeNode* nodes_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::uint32_t in_use_ = 0;
  std::uint32_t first_free_ = 0;
  std::uint32_t leaves_ = 0;
  std::vector<std::uint16_t> lookup_;
  std::vector<LeafColour> leaf_colours_;
  bool lookup_valid_ = false;
};

OctreeHeap& octree();

}  // namespace pal
