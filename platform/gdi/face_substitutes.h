// Which installed face answers a face name: the face of that name when one is installed, else the
// metric-compatible stand-ins of the core faces in a fixed order, so that a title keeps its look and its
// kerning whatever else happens to be installed. Used by the face look-up (face_cache.cpp).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace platform::gdi {

// The stand-ins for a face name, best first (none for a name without any); the name is compared
// without regard to case.
std::span<const std::string_view> metric_compatible_faces(std::string_view name);
// The family to ask for: `name` when `installed` says so, else its first installed stand-in, else `name`
// itself (left to the system's fallback).
std::string choose_family(std::string_view name, const std::function<bool(std::string_view)>& installed);

}  // namespace platform::gdi
