/*
 * Runs the host's text commands against the gallery library. A line of words is looked up in a
 * table, refused if it needs an open gallery and there is none, and passed to its handler, which
 * writes its result to the session's stream. The handlers share the current gallery's handle, the
 * list of library galleries to be released, and the flags for holding the file and for quitting.
 * After a command, save conflicts are reported and the gallery file is closed again unless it is
 * held. The session also installs the global callback for its lifetime and removes it at the end.
 */
#include "hosts/galhost/galhost_session.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>

#include "gallery/galwin.h"
#include "hosts/galhost/galhost_callbacks.h"
#include "hosts/galhost/galhost_window.h"
#include "platform/core/code_page_text.h"
#include "platform/core/regular_file.h"
#include "platform/core/windows_1252.h"
#include "platform/win/k32comm/k32comm.h"

namespace galhost {
namespace {

// A folder counts as inside itself, which both callers rely on: rmdir for a current folder that is
// the one removed, and copy_or_move_folder for a target equal to the source.
bool is_inside(CKFolder* f, CKFolder* ancestor) {
  for (; f != nullptr; f = f->GetParent())
    if (f == ancestor) return true;
  return false;
}

// Brings black boxes and films into memory for the whole subtree, because the folder copy is made
// from memory. A film is asked for only where the item's flag says there is one.
void load_subtree(CKFolder* f) {
  for (CKItem* item : *f->GetItemArray()) {
    item->TryLoadBB();
    if (item->GetAttrib() & kItemHasFilm) item->TryLoadFilm();
  }
  for (CKFolder* sub : *f->GetFolderList()) load_subtree(sub);
}

// Optional ADOPT TRUSTY EXTRA from words[at] on.
bool attributes(const Words& w, std::size_t at, DWORD& adopt, DWORD& trusty, DWORD& extra) {
  // Either none of the three numbers or all of them. When they are absent the caller's values
  // stay, so callers set their defaults beforehand.
  if (w.size() <= at) return true;
  return w.size() == at + 3 && parse_dword(w[at], adopt) && parse_dword(w[at + 1], trusty) &&
         parse_dword(w[at + 2], extra);
}

}  // namespace

// Accepts decimal, or hex after 0x, and only if the whole text is used up: 0x1F gives 31, while
// 12a, -1, an empty text and a bare 0x are refused. value is written on success alone, so a
// default survives a failure.
bool parse_dword(const std::string& text, std::uint32_t& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) first += 2, base = 16;
  // Parsed in 64 bits so that a number just past the range is seen and refused: 4294967295 passes,
  // 4294967296 does not.
  std::uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v, base);
  if (ec != std::errc() || ptr != last || first == last || v > 0xFFFFFFFFu) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// An empty path is the root as well, since all_of is true for an empty range.
bool is_root_path(const std::string& path) {
  return std::all_of(path.begin(), path.end(), [](char c) { return c == '\\'; });
}

std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

const char* command_help() {
  return "commands (folder paths as A\\B below the root, \\ for the root itself):\n"
         "  create NAME FILE [ADOPT TRUSTY EXTRA]   new gallery file (default all types, user folder rights)\n"
         "  open FILE | library | use HANDLE         open a gallery, the library gallery, or switch\n"
         "  library-path                             where the library gallery lives\n"
         "  mkdir FOLDER [ADOPT TRUSTY EXTRA] | rmdir FOLDER\n"
         "  add FOLDER NAME [type=N] [id=N] [attrib=N] [desc=T] [annot=T] [file=T] [thumb=BMP]\n"
         "      [blackbox=FILE] [film=BMP,BMP,...] [batch]   (batch: no save until 'save')\n"
         "  remove FOLDER NUMBER | copy FOLDER NUMBER TO | move FOLDER NUMBER TO\n"
         "  copydir FOLDER TO | movedir FOLDER TO | sort FOLDER KEY... (0 name, 1 description, 2 annotation)\n"
         "  list [FOLDER] | show FOLDER NUMBER | select FOLDER | current | save\n"
         "  hold | release (keep the file open, share-exclusive) | error | dispatch MS | echo TEXT | quit\n"
         "  window [X Y WIDTH HEIGHT [TREEWIDTH]]   the Treasure window on the open galleries, until closed\n"
         "  offer [at=FOLDER] NAME [OPTION...] [NAME [OPTION...]...]\n"
         "      hands items (the options of add) to the gallery through the add-to-library dialog, where you\n"
         "      pick the folder, the name and the annotation; with no gallery open, to the library gallery\n";
}

// The last field says whether run must find an open gallery first; handlers marked true use
// gallery() without a null check of their own. offer is marked false because handle 0 sends its
// items to the library gallery. Two words may share a handler, which then looks at w[0].
const Session::Entry Session::kCommands[] = {
    {"quit", &Session::quit, false},
    {"echo", &Session::echo, false},
    {"dispatch", &Session::dispatch, false},
    {"error", &Session::error, false},
    {"create", &Session::create, false},
    {"open", &Session::open, false},
    {"library-path", &Session::library_path, false},
    {"library", &Session::library, false},
    {"use", &Session::use, false},
    {"save", &Session::save_command, true},
    {"select", &Session::select, true},
    {"current", &Session::current, true},
    {"hold", &Session::hold, true},
    {"release", &Session::release, true},
    {"mkdir", &Session::mkdir, true},
    {"rmdir", &Session::rmdir, true},
    {"copydir", &Session::copy_or_move_folder, true},
    {"movedir", &Session::copy_or_move_folder, true},
    {"sort", &Session::sort, true},
    {"list", &Session::list, true},
    {"add", &Session::add, true},
    {"remove", &Session::remove, true},
    {"copy", &Session::copy_or_move_item, true},
    {"move", &Session::copy_or_move_item, true},
    {"show", &Session::show, true},
    {"window", &Session::window, true},
    {"offer", &Session::offer, false},
};

// The output is set before the callback is registered, so that the first call already has
// somewhere to go.
Session::Session(std::ostream& out) : out_(out) {
  CreateGalleryDoc();
  set_callback_output(&out_);
  RegisterGlobalProc(global_callback);
}

// The window ends first, while callbacks can still be written. The output is then taken away, so
// calls made while the libraries are released are not reported, and the callback itself is removed
// last. Exceptions are caught for each library, because none may leave a destructor and one
// failure should not keep the others from being released.
Session::~Session() {
  end_treasure_window(treasure_);
  set_callback_output(nullptr);
  for (std::uint32_t h : libraries_) {
    try {
      ReleaseLibraryGallery(h);
    } catch (const std::exception& e) {
      out_ << "error saving the library: " << e.what() << "\n";
    }
  }
  RegisterGlobalProc(nullptr);
}

// An empty line is a success that does nothing. Otherwise the result is the handler's, except that
// a failure to close the file afterwards turns a successful command into a failed one.
bool Session::run(const Words& w) {
  if (w.empty()) return true;
  auto entry = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Entry& e) { return w[0] == e.name; });
  if (entry == std::end(kCommands)) return fail("unknown command " + w[0]);
  if (entry->needs_gallery && gallery() == nullptr) return fail("no gallery open");
  bool ok = false;
  try {
    // Exceptions of the standard kind become an error line and a false result, so the steps below
    // still run after a failed command. bad_alloc is caught before its base class to get a plain
    // text of its own.
    ok = (this->*entry->command)(w);
  } catch (const std::bad_alloc&) {
    ok = fail("failed: out of memory");
  } catch (const std::exception& e) {
    ok = fail(std::string("failed: ") + e.what());
  }
  // What a save could not take in from another process's commit.
  for (const std::string& text : CKGalleryDoc::TakeSaveConflicts()) out_ << "conflict " << text << "\n";
  // Loading item bodies leaves the file open, and so share-exclusive; between commands this host lets
  // others at it, unless it was asked to hold it.
  if (!holding_) {
    try {
      if (CKGallery* g = gallery()) g->CloseStorage(1);
    } catch (const std::exception& e) {
      return fail(std::string("closing the file failed: ") + e.what());
    }
  }
  return ok;
}

// Returns false so that a handler can write the error and give up in a single return statement.
bool Session::fail(const std::string& text) {
  out_ << "error " << text << "\n";
  return false;
}

std::string unstorable_text_error(const std::string& text, const std::string& what) {
  const std::string refused = platform::core::to_code_page(text, platform::core::cp1252_stored_code).refused;
  if (refused.empty()) return {};
  return "the character \"" + refused + "\" of " + what +
         " cannot be stored: a gallery keeps its texts in code page 1252";
}

// Checks a text before it reaches the gallery and writes the error line itself; a caller that gets
// false only has to return.
bool Session::storable(const std::string& text, const std::string& what) {
  const std::string error = unstorable_text_error(text, what);
  return error.empty() || fail(error);
}

// Looked up by handle on each use instead of kept as a pointer, so a change of handle_ takes
// effect at once.
CKGallery* Session::gallery() const { return GalleryFromHandle(handle_); }

// The root is the gallery object itself, so commands that work on a folder take it without a
// special case.
CKFolder* Session::folder_at(const std::string& path) const {
  CKGallery* g = gallery();
  if (g == nullptr) return nullptr;
  return is_root_path(path) ? g : FindFolderByPath(handle_, path.c_str());
}

// A null folder is allowed and gives a null item, which lets callers pass the result of folder_at
// straight in.
CKItem* Session::item_at(CKFolder* f, const std::string& number) const {
  DWORD n = 0;
  if (f == nullptr || !parse_dword(number, n)) return nullptr;
  return f->GetItemByItemNumber(n);
}

// Gives only the recorded text, ready to be appended after a message, or nothing; recorded_reason
// adds the numbers of the record too.
std::string unread_reason() {
  auto e = c32GetDLLErrInfo();
  return e && e->has_text && !e->text.empty() ? ": " + e->text : std::string();
}

std::string recorded_reason() {
  std::string record;
  if (auto e = c32GetDLLErrInfo()) {
    record = ": error " + std::to_string(e->error) + " flag " + std::to_string(e->flag) + " module " +
             std::to_string(e->module);
    if (e->has_text && !e->text.empty()) record += ": " + e->text;
  }
  return record;
}

// Ends the commands that open a gallery. On failure handle_ is left alone, so the gallery used
// before stays the current one.
bool Session::report_gallery(std::uint32_t h, const char* what) {
  if (h == 0) return fail(std::string(what) + " failed" + recorded_reason());
  handle_ = h;
  out_ << "gallery " << h << "\n";
  return true;
}

// The common ending of the commands that change folders; an exception from the update skips the ok
// and is reported by run.
bool Session::save() {
  UpdateGallery(handle_);
  out_ << "ok\n";
  return true;
}

// ---- galleries and the session ----

bool Session::quit(const Words&) {
  // Only sets a flag; the script and serve loops look at it after each command and stop there.
  quit_ = true;
  return true;
}

bool Session::echo(const Words& w) {
  for (std::size_t i = 1; i < w.size(); ++i) out_ << (i > 1 ? " " : "") << w[i];
  out_ << "\n";
  return true;
}

bool Session::dispatch(const Words& w) {
  DWORD ms = 0;
  if (w.size() != 2 || !parse_dword(w[1], ms)) return fail("usage: dispatch MS");
  out_ << "dispatched " << DispatchGalleryAnnouncements(static_cast<int>(ms)) << "\n";
  return true;
}

bool Session::error(const Words&) {
  if (auto e = c32GetDLLErrInfo())
    out_ << "error-record " << e->error << " flag " << e->flag << " module " << e->module << "\n";
  else out_ << "error-record none\n";
  return true;
}

bool Session::create(const Words& w) {
  // These values stand when the three numbers are not given: every adopt bit set, the user folder
  // rights, and 0.
  DWORD adopt = 0xFFFFFFFF, trusty = kTrustUserFolder, extra = 0;
  if (w.size() < 3 || !attributes(w, 3, adopt, trusty, extra))
    return fail("usage: create NAME FILE [ADOPT TRUSTY EXTRA]");
  if (!storable(w[1], "the name")) return false;
  return report_gallery(CreateGallery(w[1].c_str(), w[2].c_str(), adopt, trusty, extra), "create");
}

bool Session::open(const Words& w) {
  if (w.size() != 2) return fail("usage: open FILE");
  // Something there must be a file that opens (a folder, a FIFO, a loop of links is said so here); a
  // missing or refused gallery is said by the library's error record.
  std::error_code ec;
  // symlink_status looks at the link and not at its target, so a dangling link counts as something
  // there and its failure to open is reported here.
  if (std::filesystem::exists(std::filesystem::symlink_status(w[1], ec)) && !platform::core::open_regular_file(w[1]))
    return fail("Unable to open file " + w[1] + ": " + platform::core::open_error_text(errno));
  // Without this, recorded_reason could explain a failed load with the record of an earlier call.
  c32ResetDLLErrInfo();
  return report_gallery(LoadGallery(w[1].c_str()));
}

bool Session::library_path(const Words&) {
  const std::string path = GetLibraryPath();
  if (path.empty()) return fail("no library gallery: the settings folder is refused");
  out_ << "library-path " << path << "\n";
  return true;
}

bool Session::library(const Words&) {
  c32ResetDLLErrInfo();
  const DWORD h = LoadLibraryGallery();
  // Kept once however often the command is given, because the destructor and window release one
  // time per entry.
  if (h != 0 && std::find(libraries_.begin(), libraries_.end(), h) == libraries_.end()) libraries_.push_back(h);
  return report_gallery(h);
}

bool Session::use(const Words& w) {
  DWORD h = 0;
  // The handle is checked before it is stored, so a wrong number leaves the current gallery
  // unchanged.
  if (w.size() != 2 || !parse_dword(w[1], h) || GalleryFromHandle(h) == nullptr) return fail("no such gallery");
  handle_ = h;
  return true;
}

bool Session::save_command(const Words&) { return save(); }

bool Session::select(const Words& w) {
  if (w.size() != 2 || SetCurrentGallery(handle_, w[1].c_str()) != 1)
    return fail("no folder " + (w.size() > 1 ? w[1] : ""));
  out_ << "ok\n";
  return true;
}

bool Session::current(const Words&) {
  CKFolder* f = GetCurrentFolder(handle_);
  out_ << "current " << (f == nullptr ? "none" : f == gallery() ? "\\" : GenerateFolderPath2(f)) << "\n";
  return true;
}

bool Session::hold(const Words&) {
  // The flag is set only after the file has opened; a failed hold leaves run closing the file
  // after each command as before.
  if (gallery()->OpenFileStorage() == nullptr) return fail("cannot open the file");
  holding_ = true;
  out_ << "ok\n";
  return true;
}

bool Session::release(const Words&) {
  // Cleared before the close, so the session no longer holds the file even if closing throws.
  holding_ = false;
  gallery()->CloseStorage(1);
  out_ << "ok\n";
  return true;
}

// ---- folders ----

bool Session::mkdir(const Words& w) {
  DWORD adopt = 0xFFFFFFFF, trusty = kTrustUserFolder, extra = 0;
  if (w.size() < 2 || !attributes(w, 2, adopt, trusty, extra)) return fail("usage: mkdir FOLDER [ADOPT TRUSTY EXTRA]");
  if (!storable(w[1], "the folder")) return false;
  if (CreateFolder(handle_, w[1].c_str(), adopt, trusty, extra) != 1) return fail("cannot create " + w[1]);
  return save();
}

bool Session::rmdir(const Words& w) {
  // The root is ruled out first, since folder_at would return the gallery object itself and the
  // delete below would destroy it.
  CKFolder* f = w.size() == 2 && !is_root_path(w[1]) ? folder_at(w[1]) : nullptr;
  if (f == nullptr) return fail("usage: rmdir FOLDER (an existing folder below the root)");
  CKGallery* g = gallery();
  // The current folder may be the removed one or lie anywhere below it, and would point at freed
  // memory after the delete. The document's pointer has to be compared before the gallery's is set
  // to null, because the comparison reads the gallery's.
  if (is_inside(g->GetCurrentFolder(), f)) {
    if (GetGalleryDoc()->GetCurrentFolder() == g->GetCurrentFolder()) GetGalleryDoc()->SetCurrentFolder(nullptr);
    g->SetCurrentFolderNull();
  }
  f->RemoveSubFolder();  // its items' streams go with it
  // Taken from its parent before the delete, so that no folder list keeps a pointer to freed
  // memory.
  f->DetachParent();
  f->SetDeleteFlag();
  delete f;
  return save();
}

// All checks come before the first change, so a refused command leaves both folders as they were.
// The commands differ only after that: a move hangs the same object elsewhere, a copy builds a
// second one.
bool Session::copy_or_move_folder(const Words& w) {
  if (w.size() != 3) return fail("usage: " + w[0] + " FOLDER TO");
  CKFolder* src = is_root_path(w[1]) ? nullptr : folder_at(w[1]);
  CKFolder* to = folder_at(w[2]);
  if (src == nullptr || to == nullptr) return fail("no folder " + (src ? w[2] : w[1]));
  // Moving a folder below itself would cut the subtree off from the root and make it its own
  // ancestor.
  if (is_inside(to, src)) return fail("a folder cannot go inside itself");
  // Folders are addressed by name, so siblings need different names. A folder sent to the parent
  // it already has meets its own name here and is refused as well.
  for (CKFolder* sib : *to->GetFolderList())
    if (sib->GetFolderName() == src->GetFolderName()) return fail("name in use: " + src->GetFolderName());
  if (w[0] == "movedir") {
    // Within one file the folder keeps its storage and its items their streams.
    src->DetachParent();
    to->AddFolder(src, 0);
  } else {
    // The copy is written from memory into storages of its own.
    load_subtree(src);
    // The copy is placed below the target before CopyRecursive runs, and the storage numbers are
    // reset and rearranged last, against the file root of the target, when the whole copied
    // subtree is in place.
    auto* copy = new CKFolder(*src);
    copy->CopyItems(src);
    to->AddFolder(copy, 0);
    copy->CopyRecursive(src);
    copy->ResetFolderStorageNumber();
    copy->RearrangeStorageNumber(to->GetFileRoot());
  }
  return save();
}

// The keys are all parsed before the folder is touched, so a bad key leaves the order as it was.
// They are passed on in the order given.
bool Session::sort(const Words& w) {
  CKFolder* f = w.size() >= 3 ? folder_at(w[1]) : nullptr;
  if (f == nullptr) return fail("usage: sort FOLDER KEY...");
  std::vector<int> keys;
  for (std::size_t i = 2; i < w.size(); ++i) {
    DWORD k = 0;
    if (!parse_dword(w[i], k)) return fail("bad key " + w[i]);
    keys.push_back(static_cast<int>(k));
  }
  const int count = static_cast<int>(f->GetItemArray()->size());
  for (CKItem* item : *f->GetItemArray()) item->TryLoadBB();  // the keys are in the bodies
  // The bounds include both ends: five items give 0 to 4. An empty folder would give an upper
  // bound of -1, and with one item there is nothing to sort.
  if (count > 1) f->Sorting(keys.data(), static_cast<int>(keys.size()), 0, count - 1);
  return save();
}

// Writes each folder followed by its items and then its subfolders, depth first.
bool Session::list(const Words& w) {
  CKFolder* top = folder_at(w.size() > 1 ? w[1] : "\\");
  // w[1] exists whenever this is reached: without it the root is asked for, and run has made sure
  // that there is a gallery.
  if (top == nullptr) return fail("no folder " + w[1]);
  CKGallery* g = gallery();
  // A std::function because the lambda calls itself by name for the subfolders.
  std::function<void(CKFolder*)> walk = [&](CKFolder* f) {
    const std::string path = f == g ? "\\" : GenerateFolderPath2(f);
    out_ << "folder " << path << " name=\"" << f->GetFolderName() << "\" adopt=" << hex(f->GetAdopt())
         << " trusty=" << hex(f->GetTrusty()) << " storage=" << f->GetStorageNumber();
    if (!f->GetLinkPath().empty() && f != g) out_ << " link=\"" << f->GetLinkPath() << "\"";
    out_ << "\n";
    for (CKItem* item : *f->GetItemArray()) {
      // Reset for each item, so that an unread note carries the reason of that item and not of one
      // before it.
      c32ResetDLLErrInfo();
      // The sizes below are asked for after loading. An item that cannot be read does not stop the
      // listing; its line ends in unread with the reason. The film counts only for items flagged
      // as having one.
      const bool read = item->TryLoadBB() == 1 && (!(item->GetAttrib() & kItemHasFilm) || item->TryLoadFilm() == 1);
      out_ << "item " << path << " " << item->GetNumber() << " name=\"" << item->GetItemName()
           << "\" type=" << hex(item->GetItemType()) << " id=" << item->GetItemId() << " thumb=" << item->GetCacheSize()
           << " bb=" << item->GetBlackBoxSize() << " film=" << item->GetFilmLength() << "/" << item->GetFrameSize()
           << (item->IsPayloadDamaged() ? " damaged" : "") << (read ? "" : " unread" + unread_reason()) << "\n";
    }
    for (CKFolder* sub : *f->GetFolderList()) walk(sub);
  };
  walk(top);
  return true;
}

// ---- the Treasure window ----

namespace {

// Signed, unlike parse_dword, so a window can be placed at negative coordinates. Decimal only, and
// the whole text must be a number.
bool parse_int(const std::string& text, int& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// Takes no numbers, four or five. They are checked before any library gallery is released, so a
// typing mistake changes nothing.
bool Session::window(const Words& w) {
  WindowPlacement at;
  if (w.size() != 1 && w.size() != 5 && w.size() != 6) return fail("usage: window [X Y WIDTH HEIGHT [TREEWIDTH]]");
  if (w.size() > 1) {
    at.given = true;
    // Word i fills field i - 1, and the size check above keeps i at 5 or less. Without a fifth
    // number tree_width keeps its initial value.
    int* fields[] = {&at.x, &at.y, &at.width, &at.height, &at.tree_width};
    for (std::size_t i = 1; i < w.size(); ++i)
      if (!parse_int(w[i], *fields[i - 1])) return fail("bad number " + w[i]);
    if (at.width <= 0 || at.height <= 0) return fail("the window needs a width and a height");
  }
  // The window shows the document's galleries; a library gallery loaded by "library" is not one of them,
  // so it is written and opened again as one.
  for (std::uint32_t h : libraries_) {
    const std::string path = GetLibraryPath();
    // Noted before the release, since the reopened gallery may get another handle and handle_ has
    // to follow it. If reopening fails, handle_ takes the result of the failed load, and the test
    // after the loop ends the command.
    const bool current = h == handle_;
    ReleaseLibraryGallery(h);
    const DWORD again = LoadGallery(path.c_str());
    if (current) handle_ = again;
  }
  // These handles are released already; left in the list, they would be released again by the
  // destructor.
  libraries_.clear();
  if (gallery() == nullptr) return fail("the library gallery could not be opened again");
  SetCurrentGallery(handle_, nullptr);
  std::string error;
  // Failures come back as text in error, and fail turns them into the command's error line.
  if (!run_treasure_window(treasure_, at, out_, error)) return fail(error);
  return true;
}

}  // namespace galhost
