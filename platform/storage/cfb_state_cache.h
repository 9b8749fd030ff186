// What a process keeps of a compound file it committed, so that opening the file again costs what changed
// since, not the whole file: a save that opens, changes one stream and commits would otherwise read and
// check every table of the file first. A kept state is used only while the file is the one this process
// left: the same file, size, header and times, the modification time set by the commit to the nanosecond,
// so that a change by anyone else shows even within one tick of the file system's clock.
#pragma once

#include "platform/storage/cfb_state.h"

namespace platform::storage::detail {

// After a successful commit: stamps the file's modification time and records what the file is now, with
// `header`, the header the commit wrote.
void stamp_commit(CfbState& state, std::span<const std::uint8_t> header);
// At release: keeps the committed state, when nothing changed since the stamp. Whether the file is still
// as stamped is checked when it is taken again. The state's tables are moved out; its tree stays with the
// released objects (which are dead).
void keep_committed_state(CfbState& state);
// At open: takes the kept state of this file into `state` when the file is still as it was left; false
// (state untouched) when there is none, and the file has to be loaded.
bool take_kept_state(CfbState& state);

}  // namespace platform::storage::detail
