// Taking in what another process committed to a gallery file since this process read or wrote it: its
// changes (from the tree this process last saw to the tree now in the file) are applied to the folders in
// memory, so that this process's own changes are written on top and nothing the other committed is lost.
#pragma once

#include <cstdint>
#include <vector>

class CKFolder;

namespace gallery {

// `mine` is a file root whose file now holds `theirs`; `base` is the tree it last read or wrote. Where a
// change of the other process and one of this process cannot both stand, the other's is kept and the
// conflict is added to save_conflicts().
void take_in_other_commit(CKFolder* mine, const std::vector<std::uint8_t>& base,
                          const std::vector<std::uint8_t>& theirs);

}  // namespace gallery
