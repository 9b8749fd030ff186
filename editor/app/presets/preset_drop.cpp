/*
 * Lets a drop find the drag source object behind it through a 32-bit identity. A source registers,
 * its identity travels as a four-byte block, and the drop side turns the block back into a
 * pointer. The registry does not own the sources, so each must unregister before it is destroyed.
 */
#include "editor/app/presets/preset_drop.h"

#include <map>
#include <random>

namespace editor {
namespace {

struct Registry {
  std::map<std::uint32_t, PresetDragSource*> sources;
  // Identities start at a random value, so that another instance's blocks rarely name one of ours.
  std::uint32_t next = std::random_device{}() | 1u;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

std::uint32_t RegisterPresetDragSource(PresetDragSource* source) {
  Registry& r = registry();
  while (r.next == 0 || r.sources.count(r.next) != 0) ++r.next;
  // Zero is not given out: after 0xFFFFFFFF the counter wraps and the loop above skips to the next
  // free number.
  const std::uint32_t id = r.next++;
  r.sources[id] = source;
  return id;
}

void UnregisterPresetDragSource(std::uint32_t identity) { registry().sources.erase(identity); }

// Low byte first: 0x12345678 becomes 78 56 34 12, whatever the machine's byte order.
std::vector<std::uint8_t> PresetDragBlock(std::uint32_t identity) {
  return {static_cast<std::uint8_t>(identity), static_cast<std::uint8_t>(identity >> 8),
          static_cast<std::uint8_t>(identity >> 16), static_cast<std::uint8_t>(identity >> 24)};
}

PresetDragSource* FindPresetDragSource(std::span<const std::uint8_t> block) {
  // Bytes after the fourth are ignored.
  if (block.size() < 4) return nullptr;
  // Widening before the shift keeps a top byte of 0x80 or more out of a signed int's sign bit.
  const std::uint32_t id = std::uint32_t{block[0]} | std::uint32_t{block[1]} << 8 | std::uint32_t{block[2]} << 16 |
                           std::uint32_t{block[3]} << 24;
  const auto& sources = registry().sources;
  const auto it = sources.find(id);
  return it == sources.end() ? nullptr : it->second;
}

}  // namespace editor
