/*
 * Keeps two maps in step under one mutex, handle to object and address to handle, so each can be
 * found from the other. Registering adds to both and releasing removes from both. The table does
 * not own the objects, and its lock ends with each call, so a caller must keep an object alive
 * while using a looked-up pointer.
 */
#include "platform/core/handle_table.h"

#include <mutex>
#include <unordered_map>

namespace platform::core {
namespace {

struct Entry {
  void* object;
  HandleKind kind;
};

struct Table {
  std::mutex lock;
  std::unordered_map<Handle32, Entry> entries;
  std::unordered_map<const void*, Handle32> by_address;
  // Handles start high so that a handle is not confused with a small count or index.
  Handle32 next = 0x10000;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Handle32 handle_register(void* object, HandleKind kind) {
  if (object == nullptr) return 0;
  Table& t = table();
  std::lock_guard guard(t.lock);
  // A second registration returns the existing handle and keeps the first kind.
  if (auto it = t.by_address.find(object); it != t.by_address.end()) return it->second;
  if (t.entries.size() >= 0x7FFF0000u) return 0;
  // Skip 0 and handles still in use after the counter wraps.
  do {
    // Incremented before use, so the first handle is 0x10001.
    ++t.next;
  } while (t.next == 0 || t.entries.count(t.next) != 0);
  t.entries.emplace(t.next, Entry{object, kind});
  t.by_address.emplace(object, t.next);
  return t.next;
}

void* handle_lookup(Handle32 handle, HandleKind kind) {
  if (handle == 0) return nullptr;
  Table& t = table();
  std::lock_guard guard(t.lock);
  auto it = t.entries.find(handle);
  if (it == t.entries.end()) return nullptr;
  if (kind != HandleKind::Any && it->second.kind != kind) return nullptr;
  return it->second.object;
}

bool handle_release(Handle32 handle) {
  Table& t = table();
  std::lock_guard guard(t.lock);
  auto it = t.entries.find(handle);
  if (it == t.entries.end()) return false;
  // The address entry goes first, because its key is read through the iterator that the next line
  // invalidates.
  t.by_address.erase(it->second.object);
  t.entries.erase(it);
  return true;
}

Handle32 handle_find(const void* object) {
  Table& t = table();
  std::lock_guard guard(t.lock);
  auto it = t.by_address.find(object);
  return it == t.by_address.end() ? 0 : it->second;
}

}  // namespace platform::core
