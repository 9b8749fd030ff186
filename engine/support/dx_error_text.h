// English texts for the result codes of the display and 3D layers (platform/d3d keeps the same codes), shown
// as the second insert of the renderer's failure messages 8003 to 8006.
#pragma once

#include <cstdint>

namespace engine {

// Exact-code lookup, never null: 0 gives "No error.", an unknown code "Unrecognized error value.".
const char* DXErrorText(std::uint32_t result);

}  // namespace engine
