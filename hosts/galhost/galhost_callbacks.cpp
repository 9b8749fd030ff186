/*
 * Answers the gallery library's calls into the host and brings new items into a gallery. A call's
 * raw arguments are read according to its code, turned into one line of text and sent to the
 * stream set beforehand. A dropped file is the call that does real work: it is read as a bitmap,
 * wrapped in an item with a thumbnail and added to the folder. The adding step is shared with the
 * session's commands and takes the item over, so its callers must not delete the item afterwards,
 * whatever the result.
 */
#include "hosts/galhost/galhost_callbacks.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "hosts/galhost/dib_file.h"
#include "hosts/galhost/galhost_session.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/win_types.h"

namespace galhost {
namespace {

// An item type, unrelated to the callback code 0x2000 that global_arguments handles.
constexpr DWORD kFileItemType = 0x2000;

// Borrowed, not owned: a Session points it at its own stream and sets it back to null in its
// destructor.
std::ostream* g_out = nullptr;
std::function<void()> g_window_closed;

// A folder whose path comes back empty is shown as a quoted backslash and a null one as a bare
// none, so the two stay apart in the output.
std::string folder_text(const void* folder) {
  auto* f = static_cast<CKFolder*>(const_cast<void*>(folder));
  if (f == nullptr) return "none";
  const std::string path = GenerateFolderPath2(f);
  return "\"" + (path.empty() ? std::string("\\") : path) + "\"";
}

std::string item_text(const void* item) {
  auto* i = static_cast<CKItem*>(const_cast<void*>(item));
  return i == nullptr ? "none" : "\"" + i->GetItemName() + "\"";
}

std::string text_at(std::uintptr_t address) {
  const char* s = reinterpret_cast<const char*>(address);
  return s == nullptr ? "none" : "\"" + std::string(s) + "\"";
}

// A null address gives an empty list whatever the count. Three ints 4, 7 and 9 give 4,7,9 with no
// comma in front.
std::string int_list(std::uintptr_t address, std::intptr_t count) {
  const int* v = reinterpret_cast<const int*>(address);
  std::string out;
  for (std::intptr_t i = 0; v != nullptr && i < count; ++i) out += (i ? "," : "") + std::to_string(v[i]);
  return out;
}

void* as_pointer(std::uintptr_t v) { return reinterpret_cast<void*>(v); }
void* as_pointer(std::intptr_t v) { return reinterpret_cast<void*>(v); }

// The arguments of a global callback in words, by what its code carries.
std::string global_arguments(DWORD code, std::uintptr_t param, std::intptr_t p1, void* p2) {
  // The code alone decides whether param, p1 and p2 are pointers or plain numbers; a case that
  // picks the wrong reading would follow a number as an address. A code without a case adds
  // nothing, and the line still shows the code and the answer.
  switch (code) {
    case 0x40: return " folder=" + folder_text(as_pointer(p1)) + " item=" + item_text(p2);
    case 0x80: return " folder=" + folder_text(as_pointer(p1));
    case 0x200: return " key=" + std::to_string(param) + " a=" + item_text(as_pointer(p1)) + " b=" + item_text(p2);
    case 0x400: return " keys=" + int_list(param, p1);
    case 0x1000: return " item=" + item_text(as_pointer(p1)) + " folder=" + folder_text(p2);
    case 0x2000: return " folder=" + folder_text(as_pointer(p1));
    case 0x4000: return " parent=" + folder_text(as_pointer(param)) + " folder=" + folder_text(as_pointer(p1));
    case 0x10000: return " folder=" + folder_text(as_pointer(param)) + " item=" + item_text(as_pointer(p1));
    case 0x20000: return " ids=" + int_list(param, p1);
    case 0x40000: {
      const auto* at = reinterpret_cast<const POINT*>(p1);
      return at == nullptr ? std::string() : " at=" + std::to_string(at->x) + "," + std::to_string(at->y);
    }
    case 0x80000: return " command=" + std::to_string(param) + " folder=" + folder_text(as_pointer(p1));
    case 0x100000:
      return " command=" + std::to_string(param) + " folder=" + folder_text(as_pointer(p1)) + " item=" + item_text(p2);
    case 0x400000: return " file=" + text_at(param) + " folder=" + text_at(static_cast<std::uintptr_t>(p1));
    case 0x800000: return " modal=" + std::to_string(param);
    case 0x1000000: return " item=" + item_text(as_pointer(param)) + " id=" + std::to_string(p1);
    default: return {};
  }
}

void write_line(const std::string& line) {
  if (g_out != nullptr) *g_out << line << std::endl;
}

void register_types_below(CKFolder* f) {
  for (CKItem* item : *f->GetItemArray()) register_item_type(item->GetItemType());
  for (CKFolder* sub : *f->GetFolderList()) register_types_below(sub);
}

}  // namespace

void set_callback_output(std::ostream* out) { g_out = out; }

void set_window_closed_action(std::function<void()> action) { g_window_closed = std::move(action); }

// The answer is worked out first, because an import's result and its error text belong in the
// line. The window-closed action runs last, when the line is already out.
int global_callback(DWORD code, std::uintptr_t param, std::intptr_t p1, void* p2) {
  int answer = 0;
  std::string note;
  switch (code) {
    case kTwEnumItem:
    case kTwEnumFolder: answer = 1; break;  // enumerations go on
    case 0x400000:
      if (param != 0 && p1 != 0) {
        answer = import_file(reinterpret_cast<const char*>(param), reinterpret_cast<const char*>(p1), note) ? 1 : 0;
      }
      break;
    default: break;  // host sort keys have no host data to compare: equal
  }
  std::string line =
      "callback " + hex(code) + global_arguments(code, param, p1, p2) + " answer=" + std::to_string(answer);
  if (!note.empty()) line += " (" + note + ")";
  write_line(line);
  if (code == 0x8000 && g_window_closed) g_window_closed();
  return answer;
}

int item_procedure(DWORD code, std::uintptr_t param, std::intptr_t item, void* folder) {
  std::string line = "item-proc " + hex(code) + " name=" + item_text(as_pointer(item));
  if (auto* i = static_cast<CKItem*>(as_pointer(item))) line += " number=" + std::to_string(i->GetNumber());
  // param is written as a frame number for code 0x2 only and left out of the line for other codes.
  if (code == 0x2) line += " frame=" + std::to_string(param);
  write_line(line + " folder=" + folder_text(folder));
  // galhost has no editor of its own: the item stays as it is.
  return 0;
}

void register_item_type(DWORD type) {
  // A slot that holds a procedure already (this one, for another type of the slot) keeps it.
  if (type != 0) RegisterItemProc(type, item_procedure);
}

void register_item_types_in_document() {
  // These are the types that add and import_file give to new items, so they are registered even
  // when no gallery holds such an item yet.
  register_item_type(1);
  register_item_type(kFileItemType);
  for (CKGallery* g : GetGalleryDoc()->galleries()) register_types_below(g);
}

bool import_file(const std::string& file, const std::string& folder_path, std::string& error) {
  const DWORD handle = GetCurrentGallery();
  if (handle == 0) {
    error = "no current gallery";
    return false;
  }
  const std::string name = std::filesystem::path(file).filename().string();
  // Both texts are checked before the item exists, so a refusal here has nothing to free.
  for (const auto& [text, what] : {std::pair{&name, "the file's name"}, {&file, "the file's path"}}) {
    error = unstorable_text_error(*text, what);
    if (!error.empty()) return false;
  }
  std::vector<std::uint8_t> thumbnail;
  // Reading the picture doubles as the test of the file's kind: one that cannot be read as a BMP
  // is refused here.
  if (!read_bmp_as_packed_dib(file, thumbnail, error)) return false;
  auto* item = new CKItem(name);
  item->SetItemType(kFileItemType);
  item->GetFileName() = file;
  item->GetDescription() = MakeFileItemDescription(file);
  // Until the payload is handed over the item is this function's to delete; add_item then takes on
  // that duty, even when it fails.
  if (!hand_over(item, Payload::Thumbnail, thumbnail, error)) {
    delete item;
    return false;
  }
  return add_item(handle, folder_path, item, false, error);
}

bool add_item(DWORD handle, const std::string& folder_path, CKItem* item, bool batch, std::string& error) {
  // Cleared first, so that a reason found after a failure was recorded by this add and not by an
  // earlier call.
  c32ResetDLLErrInfo();
  const int added = batch ? AddItemEx(handle, folder_path.c_str(), item) : AddItem(handle, folder_path.c_str(), item);
  if (added == 1) return true;
  delete item;  // the gallery did not take it
  error = "cannot add to " + folder_path;
  if (auto record = c32GetDLLErrInfo(); record && record->has_text && !record->text.empty())
    error += ": " + record->text;
  return false;
}

}  // namespace galhost
