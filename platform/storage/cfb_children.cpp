// A storage's children in the directory's name order. Opening a file builds the storages and the small
// streams (their mini chains are followed anyway); a regular stream stays a slot naming its directory
// entry until it is first used, so a file of many streams opens without building an element for each.
#include <algorithm>

#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_names.h"
#include "platform/storage/cfb_state.h"

namespace platform::storage::detail {
namespace {

// The name of a child, built or not; `buffer` holds it for one that is not.
std::u16string_view child_name(const CfbState& s, const Child& c, std::array<char16_t, 32>& buffer) {
  if (c.entry) return c.entry->name;
  const std::uint8_t* e = s.dirBytes.data() + std::size_t(c.dirId) * kDirEntrySize;
  const std::size_t units = entry_name_units(e);
  for (std::size_t k = 0; k < units; ++k) buffer[k] = entry_name_unit(e, k);
  return {buffer.data(), units};
}

}  // namespace

std::shared_ptr<Entry>& child_entry(CfbState& s, Entry& storage, std::size_t i) {
  Child& c = storage.children[i];
  if (!c.entry) c.entry = build_committed_stream(s, storage, c.dirId);
  return c.entry;
}

void build_children(CfbState& s, Entry& storage, bool recursive) {
  for (std::size_t i = 0; i < storage.children.size(); ++i) {
    Entry& child = *child_entry(s, storage, i);
    if (recursive && child.type != kTypeStream) build_children(s, child, true);
  }
}

std::size_t find_child(const CfbState& s, const Entry& storage, std::u16string_view name) {
  std::array<char16_t, 32> buffer;
  const auto& kids = storage.children;
  auto it = std::lower_bound(kids.begin(), kids.end(), name, [&](const Child& c, std::u16string_view n) {
    return compare_names(child_name(s, c, buffer), n) < 0;
  });
  if (it != kids.end() && compare_names(child_name(s, *it, buffer), name) == 0) return std::size_t(it - kids.begin());
  return kids.size();
}

void insert_child(const CfbState& s, Entry& storage, std::shared_ptr<Entry> child) {
  child->parent = &storage;
  std::array<char16_t, 32> buffer;
  auto& kids = storage.children;
  auto at = std::lower_bound(
      kids.begin(), kids.end(), std::u16string_view(child->name),
      [&](const Child& c, std::u16string_view n) { return compare_names(child_name(s, c, buffer), n) < 0; });
  kids.insert(at, Child{std::move(child), 0});
}

}  // namespace platform::storage::detail
