// What a waiter may learn about the process it waits for: whether it is stopped (job control, a debugger),
// and which processes hold a lock on a file. A holder that is stopped will not let go until it is
// continued, so a wait for it can end early with a reason instead of at its whole limit.
//   if (pid_t who = first_stopped(flock_holders(fd))) ... "held by process <who>, which is stopped"
#pragma once

#include <sys/types.h>

#include <vector>

namespace platform::core {

// A process that is gone, or whose state cannot be read, counts as running.
bool process_stopped(pid_t pid);
// The processes holding a flock(2) lock on the file open as `fd`, as /proc/locks names them (the process
// that took each lock); empty when none does or the list cannot be read.
std::vector<pid_t> flock_holders(int fd);
// The first of `pids` that is stopped; 0 when none is.
pid_t first_stopped(const std::vector<pid_t>& pids);

}  // namespace platform::core
