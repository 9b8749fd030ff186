// Process-wide table of 32-bit handles for objects whose address a stored or shared 32-bit field held on the
// original platform (global memory blocks, gallery handles, pixel addresses in host records).
// A handle is never 0, never reused while its object is registered, and is checked on every lookup.
#pragma once

#include <cstdint>

namespace platform::core {

using Handle32 = std::uint32_t;

enum class HandleKind : std::uint8_t { Any = 0, GlobalMemory, Gallery, Pixels, HostRecord, Other };

// Registers an address and returns its handle (0 when the table is full).
Handle32 handle_register(void* object, HandleKind kind);
// The address behind a handle of the given kind (Any matches every kind), or nullptr when unknown.
void* handle_lookup(Handle32 handle, HandleKind kind = HandleKind::Any);
// Forgets a handle; returns false when it was not registered.
bool handle_release(Handle32 handle);
// The handle of an address already registered, or 0.
Handle32 handle_find(const void* object);

}  // namespace platform::core
