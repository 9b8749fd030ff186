/*
 * Keeps one process-wide hook behind a mutex; ScopedFault objects stack on it by capturing the
 * hook they replace.
 */
#include "platform/d3d/fault_hook.h"

#include <mutex>

namespace platform::d3d {
namespace {
std::mutex g_mutex;
FaultHook g_hook;
}  // namespace

FaultHook set_fault_hook(FaultHook hook) {
  std::lock_guard lock(g_mutex);
  FaultHook old = std::move(g_hook);
  g_hook = std::move(hook);
  return old;
}

HRESULT check_fault(std::string_view operation) {
  FaultHook hook;
  {
    std::lock_guard lock(g_mutex);
    if (!g_hook) return DD_OK;
    // Called on a copy after unlocking, so a hook may itself install or remove hooks.
    hook = g_hook;
  }
  return hook(operation);
}

ScopedFault::ScopedFault(std::string operation, HRESULT result, int skip, int times)
    : operation_(std::move(operation)), result_(result), skip_(skip), times_(times) {
  // Chains to an outer hook so that nested faults combine.
  FaultHook outer;
  {
    std::lock_guard lock(g_mutex);
    outer = g_hook;
  }
  previous_ = set_fault_hook([this, outer](std::string_view op) -> HRESULT {
    if (op == operation_) {
      // Skipped calls, and those after `times` runs out, still reach the outer hook. A negative
      // `times` is never counted down.
      if (skip_ > 0) {
        --skip_;
      } else if (times_ != 0) {
        if (times_ > 0) --times_;
        ++hits_;
        return result_;
      }
    }
    return outer ? outer(op) : DD_OK;
  });
}

// Nested faults must end in reverse order, because the hook holds `this`.
ScopedFault::~ScopedFault() { set_fault_hook(previous_); }

}  // namespace platform::d3d
