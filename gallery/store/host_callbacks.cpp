/*
 * Keeps what the host registers in one set of tables shared by the whole process, and answers the
 * library's lookups from it. Item procedures and file-type texts are indexed by the slot that
 * item_proc_slot derives from a type, so types with the same highest bit share both. Nothing here
 * takes a lock.
 */
#include "gallery/store/host_callbacks.h"

#include "gallery/store/ck_folder.h"

#include <array>
#include <map>

namespace gallery {
namespace {

struct Tables {
  TwGlobalProc global = nullptr;
  std::array<TwItemProc, 32> items{};
  std::array<std::string, 32> file_types{};
  std::map<int, std::string> keys;
  int last_key = -1;
};

// Built on the first call, so a registration made during static initialization already finds the
// tables ready.
Tables& tables() {
  static Tables t;
  return t;
}

}  // namespace

// Counts the shifts that bring the type down to 1: 0x14 goes 10, 5, 2, 1, which gives slot 4, the
// same as 0x10.
int item_proc_slot(DWORD type) {
  if (type == 0) return -1;
  int slot = 0;
  while (type > 1 && slot < 31) {
    type >>= 1;
    ++slot;
  }
  return slot;
}

TwItemProc GetItemProc(DWORD type) {
  int slot = item_proc_slot(type);
  return slot < 0 ? nullptr : tables().items[static_cast<std::size_t>(slot)];
}

TwGlobalProc global_proc() { return tables().global; }

const std::string& file_type_text(int slot) {
  static const std::string empty;
  return slot < 0 || slot > 31 ? empty : tables().file_types[static_cast<std::size_t>(slot)];
}

std::string sort_key_name(int id) {
  auto it = tables().keys.find(id);
  return it == tables().keys.end() ? std::string() : it->second;
}

int last_sort_key() { return tables().last_key; }

void reset_sort_keys() {
  tables().keys.clear();
  tables().last_key = -1;
}

void NotifyHostModal(int begin) {
  if (TwGlobalProc proc = global_proc()) proc(kTwModal, static_cast<std::uintptr_t>(begin), 0, nullptr);
}

}  // namespace gallery

using gallery::tables;

void RegisterGlobalProc(TwGlobalProc proc) { tables().global = proc; }

// A taken slot is refused with 0 and must be unregistered first, whereas RegisterFileType
// overwrites the slot's text.
int RegisterItemProc(DWORD type, TwItemProc proc) {
  int slot = gallery::item_proc_slot(type);
  if (slot < 0 || tables().items[static_cast<std::size_t>(slot)] != nullptr) return 0;
  tables().items[static_cast<std::size_t>(slot)] = proc;
  return 1;
}

int UnregisterItemProc(DWORD type) {
  int slot = gallery::item_proc_slot(type);
  if (slot < 0) return 0;
  tables().items[static_cast<std::size_t>(slot)] = nullptr;
  return 1;
}

int RegisterFileType(DWORD type, const std::string& text) {
  int slot = gallery::item_proc_slot(type);
  if (slot < 0) return 0;
  tables().file_types[static_cast<std::size_t>(slot)] = text;
  return 1;
}

int AddKey(const std::string& name) {
  if (name.empty()) return -1;
  for (const auto& [id, key] : tables().keys)
    if (key == name) return -1;
  // Ids are not reused until reset_sort_keys: with keys 0 and 1, deleting 0 and adding its name
  // again gives 2.
  int id = ++tables().last_key;
  tables().keys[id] = name;
  return id;
}

void DeleteKey(int id) {
  auto it = tables().keys.find(id);
  // The entry stays with an empty name, which AddKey never matches.
  if (it != tables().keys.end()) it->second.clear();
}

int BuildFileTypeFilter(CKFolder* folder, std::string& filter) {
  if (folder == nullptr) return 0;
  int appended = 0;
  for (int s = 0; s < 32; ++s) {
    if ((folder->GetAdopt() >> s & 1u) && !gallery::file_type_text(s).empty()) {
      // Texts are joined with nothing between them, so any separator must be part of the
      // registered text.
      filter += gallery::file_type_text(s);
      ++appended;
    }
  }
  return appended;
}
