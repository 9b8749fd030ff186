// Building the directory for a commit: entry numbering and each storage's children as a balanced
// red-black tree in the format's name order.
#pragma once

#include <vector>

#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_state.h"

namespace platform::storage::detail {

// Entries in directory order (root first); dir[i] describes order[i] with tree links, names and types
// filled in. Start sectors and sizes are left for the caller. Every element must be built.
void build_directory(Entry& root, std::vector<Entry*>& order, std::vector<DirEntry>& dir);

// Links `ids` (sorted) as a balanced binary tree coloured as a valid red-black tree; returns the root id.
std::uint32_t link_red_black(const std::vector<std::uint32_t>& ids, std::vector<DirEntry>& dir);

}  // namespace platform::storage::detail
