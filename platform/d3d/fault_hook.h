// Fault injection for the DirectDraw and Retained Mode stand-in: every operation that can fail on the
// platform asks the hook first, by a name such as "DirectDrawCreate", "CreateSurface" or "Viewport::Render",
// so tests can make any step fail with any result code (or report a surface as lost).
//
//   platform::d3d::ScopedFault f("CreateFrame", DDERR_OUTOFMEMORY, /*skip=*/1);  // the second call fails
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/d3d/d3d_result.h"

namespace platform::d3d {

// Returns the result an operation must give instead of running, or DD_OK to let it run.
using FaultHook = std::function<HRESULT(std::string_view operation)>;

// Installs a hook (an empty one removes it); returns the previous hook.
FaultHook set_fault_hook(FaultHook hook);
// Asked by every operation of this layer.
HRESULT check_fault(std::string_view operation);

// Fails one named operation with `result` after letting `skip` calls pass, `times` times (-1: always),
// for the lifetime of the object; restores the previous hook afterwards.
class ScopedFault {
 public:
  ScopedFault(std::string operation, HRESULT result, int skip = 0, int times = -1);
  ~ScopedFault();
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;
  int hits() const { return hits_; }

 private:
  FaultHook previous_;
  std::string operation_;
  HRESULT result_;
  int skip_;
  int times_;
  int hits_ = 0;
};

}  // namespace platform::d3d
