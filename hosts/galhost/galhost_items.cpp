// galhost's commands on items: adding one built from files, removing, copying and moving, showing.
#include <algorithm>
#include <cstring>

#include "gallery/galwin.h"
#include "hosts/galhost/dib_file.h"
#include "hosts/galhost/galhost_callbacks.h"
#include "hosts/galhost/galhost_session.h"
#include "hosts/galhost/galhost_window.h"
#include "platform/win/k32comm/k32comm.h"

namespace galhost {
namespace {

// FNV-1a over a payload, so that tests compare payloads without dumping them.
std::string digest(const std::uint8_t* data, std::uint32_t size) {
  // An empty payload never enters the loop, so its data pointer may be null and its digest is the
  // start value, cbf29ce484222325. The format keeps leading zeros, which gives every digest 16
  // digits.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint32_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The frames of film=a.bmp,b.bmp,... as one film of equal-sized packed DIBs.
bool read_film(const std::string& list, CKItem* item, std::string& error) {
  std::vector<std::uint8_t> film, frame;
  std::size_t frame_size = 0;
  // With "a.bmp,b.bmp" (11 characters) start and end run 0 to 5, then 6 to 11, and start 12 ends
  // the loop. Because start may equal the size, a trailing comma yields one more, empty name,
  // which is read as a path like the others.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    if (!read_bmp_as_packed_dib(list.substr(start, end - start), frame, error)) return false;
    // The item gets one frame size for the whole film, so frames must have equal byte counts. Only
    // the sizes are compared, not the dimensions in the headers.
    if (frame_size != 0 && frame.size() != frame_size) {
      error = "film frames differ in size";
      return false;
    }
    frame_size = frame.size();
    film.insert(film.end(), frame.begin(), frame.end());
    start = end + 1;
  }
  if (!hand_over(item, Payload::Film, film, error, static_cast<std::uint32_t>(frame_size))) return false;
  // Set only once the item has taken the film, so a failed film option leaves the flag as it was.
  item->GetAttrib() |= kItemHasFilm;
  return true;
}

// One key=value option of "add".
bool apply_option(const std::string& opt, CKItem* item, std::string& error) {
  const auto eq = opt.find('=');
  if (eq == std::string::npos) {
    error = "bad option " + opt;
    return false;
  }
  // The split is at the first equals sign, so a value may contain more of them: desc=a=b sets the
  // description to a=b.
  const std::string key = opt.substr(0, eq), value = opt.substr(eq + 1);
  std::vector<std::uint8_t> bytes;
  DWORD n = 0;
  if (key == "type" || key == "id" || key == "attrib") {
    if (!parse_dword(value, n)) {
      error = "bad number " + opt;
      return false;
    }
    // The film bit is masked out of the number given and kept from the item, so attrib can neither
    // claim a film nor drop one, and film and attrib may come in either order.
    if (key == "type") item->SetItemType(n);
    else if (key == "id") item->GetItemId() = static_cast<int>(n);
    else item->GetAttrib() = (item->GetAttrib() & kItemHasFilm) | (n & ~kItemHasFilm);
  } else if (key == "desc") {
    item->GetDescription() = value;
  } else if (key == "annot") {
    item->GetAnnotation() = value;
  } else if (key == "file") {
    item->GetFileName() = value;
  } else if (key == "thumb") {
    return read_bmp_as_packed_dib(value, bytes, error) && hand_over(item, Payload::Thumbnail, bytes, error);
  } else if (key == "blackbox") {
    return read_file_bytes(value, bytes, error) && hand_over(item, Payload::BlackBox, bytes, error);
  } else if (key == "film") {
    return read_film(value, item, error);
  } else {
    error = "unknown option " + key;
    return false;
  }
  return true;
}

}  // namespace

// Copies the bytes into a block from the gallery's own allocator and offers it to the item. A
// result of 1 means the block now belongs to the item; otherwise it is freed here and the item
// stays the caller's. frame_size matters for a film alone.
bool hand_over(CKItem* item, Payload kind, const std::vector<std::uint8_t>& bytes, std::string& error,
               std::uint32_t frame_size) {
  const auto size = static_cast<unsigned>(bytes.size());
  void* block = GalAlloc(bytes.size());
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (block != nullptr && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  // The item refuses a block that is not there and keeps what it had.
  const int taken = kind == Payload::Thumbnail ? item->ChangeCache(block, size)
                    : kind == Payload::BlackBox
                        ? item->ChangeBlackBox(block, size)
                        : item->ChangeFilm(static_cast<unsigned char*>(block), size, frame_size);
  if (taken == 1) return true;
  GalFree(block);
  const char* what = kind == Payload::Thumbnail ? "thumbnail" : kind == Payload::BlackBox ? "black box" : "film";
  error = std::string("cannot hand the ") + what + " of " + std::to_string(bytes.size()) +
          " bytes to the gallery: out of memory";
  return false;
}

// Builds the item completely, options and payloads included, before the gallery sees it. Each way
// out before add_item has to delete the item; after that call it must not.
bool Session::add(const Words& w) {
  if (w.size() < 3) return fail("usage: add FOLDER NAME [key=value...] [batch]");
  auto* item = new CKItem(w[2]);
  item->SetItemType(1);
  bool batch = false;
  std::string error;
  for (std::size_t i = 3; i < w.size(); ++i) {
    // The word counts wherever it stands among the options, not only at the end.
    if (w[i] == "batch") {
      batch = true;
    } else if (!apply_option(w[i], item, error)) {
      delete item;
      return fail(error);
    }
  }
  // storable has already written the error line, so this returns a plain false; calling fail as
  // well would report it twice.
  if (!storable(w[1], "the folder") || !storable(item)) {
    delete item;
    return false;
  }
  const DWORD type = item->GetItemType();
  if (!add_item(handle_, w[1], item, batch, error)) return fail(error);
  // Comes after the add, so an item that was not taken leaves no procedure registered.
  register_item_type(type);
  out_ << "item " << item->GetNumber() << "\n";
  return true;
}

// Stops at the first text that cannot be stored, so one error line is written even when several
// are at fault.
bool Session::storable(CKItem* item) {
  const std::pair<const std::string*, const char*> texts[] = {{&item->GetItemName(), "the name"},
                                                              {&item->GetDescription(), "desc"},
                                                              {&item->GetAnnotation(), "annot"},
                                                              {&item->GetFileName(), "file"}};
  for (const auto& [text, what] : texts)
    if (!storable(*text, what)) return false;
  return true;
}

// Collects any number of items from the words and passes them to the gallery in one go. Nothing is
// offered until all the words are parsed and all the texts checked, so a mistake in the last item
// stops the first one too.
bool Session::offer(const Words& w) {
  const char* usage = "usage: offer [at=FOLDER] NAME [key=value...] [NAME [key=value...]...]";
  std::vector<CKItem*> items;  // this host's until they are offered
  // Frees everything collected so far. An empty text means that the error line has been written
  // already, as storable does.
  auto refuse = [&](const std::string& text) {
    for (CKItem* item : items) delete item;
    return text.empty() ? false : fail(text);
  };
  std::size_t next = 1;
  std::string at;
  // Recognised only as the first word after the command; further on, at= is handled as an item
  // option and refused.
  if (next < w.size() && w[next].starts_with("at=")) at = w[next++].substr(3);
  std::string error;
  for (; next < w.size(); ++next) {
    // A word without an equals sign starts a new item and the options after it belong to that
    // item. An item name with an equals sign can therefore not be given here.
    if (w[next].find('=') == std::string::npos) {
      items.push_back(new CKItem(w[next]));
      items.back()->SetItemType(1);
    } else if (items.empty()) {
      return refuse(usage);
    } else if (!apply_option(w[next], items.back(), error)) {
      return refuse(error);
    }
  }
  if (items.empty()) return fail(usage);
  if (!storable(at, "the folder")) return refuse("");
  for (CKItem* item : items)
    if (!storable(item)) return refuse("");
  for (CKItem* item : items) register_item_type(item->GetItemType());
  // Count and first item are noted now because the vector is moved away in the call below.
  const std::size_t count = items.size();
  CKItem* first = items.front();  // the gallery's once added: it says where they went
  // A library gallery of "library" is not one of the document's, so it does not become the current one.
  const bool make_current = std::find(libraries_.begin(), libraries_.end(), handle_) == libraries_.end();
  c32ResetDLLErrInfo();
  // After this call the vector has been moved from, so refuse can no longer free anything and the
  // error paths below use fail.
  const int answer = offer_items(handle_, std::move(items), at, make_current, out_, error);
  if (answer == -1) return fail(error);
  if (answer == 0) return fail("the library gallery could not be opened" + recorded_reason());
  // Calling it off is not an error: the command succeeds, and a script goes on with its next line.
  if (answer != 1) {
    out_ << "cancelled: nothing added\n";
    return true;
  }
  out_ << "offered " << count << " to ";
  // Into the library gallery, the items went with the gallery object the library made for them.
  if (handle_ == 0) out_ << "the library\n";
  else if (CKFolder* f = first->GetParentFolder(); f != nullptr && f != gallery())
    out_ << GenerateFolderPath2(f) << "\n";
  else out_ << "\\\n";
  return true;
}

bool Session::remove(const Words& w) {
  // A wrong number of words gives a null folder, which item_at turns into a null item, so a single
  // test covers bad usage, an unknown folder and an unknown number.
  CKFolder* f = w.size() == 3 ? folder_at(w[1]) : nullptr;
  CKItem* item = item_at(f, w.size() == 3 ? w[2] : "");
  if (item == nullptr) return fail("usage: remove FOLDER NUMBER (an existing item)");
  f->RemoveItem2(item->GetNumber(), 1);  // with its streams
  DeleteItemExEnd(handle_, 0);
  out_ << "ok\n";
  return true;
}

// Serves both copy and move; w[0] tells them apart and also names the command in the usage line.
bool Session::copy_or_move_item(const Words& w) {
  if (w.size() != 4) return fail("usage: " + w[0] + " FOLDER NUMBER TO");
  CKFolder* from = folder_at(w[1]);
  // Cleared before the item is fetched, so that unread_reason does not report something recorded
  // by an earlier command.
  c32ResetDLLErrInfo();
  CKItem* src = item_at(from, w[2]);
  if (src == nullptr) return fail("no item " + w[2] + " in " + w[1]);
  // A copy is made from memory: an item whose payloads could not be read is not copied without them.
  if (!src->IsBodyLoaded() || ((src->GetAttrib() & kItemHasFilm) && src->GetFilm() == nullptr))
    return fail("cannot read item " + w[2] + " of " + w[1] + unread_reason());
  CKItem* copy = nullptr;
  try {
    copy = new CKItem(*src);
  } catch (const std::bad_alloc&) {
    return fail("cannot copy item " + w[2] + " of " + w[1] + ": out of memory");
  }
  if (src->GetItemType() & kKeepHostIdTypes) copy->GetItemId() = src->GetItemId();
  // The copy is saved first and the source removed after: a failure between leaves both, never neither.
  const DWORD source = src->GetNumber();
  std::string error;
  if (!add_item(handle_, w[3], copy, false, error)) return fail(error);
  // The add was made without batch, so a plain copy needs no further save; the removal of the
  // source does.
  if (w[0] == "move") {
    from->RemoveItem2(source, 1);
    UpdateGallery(handle_);
  }
  out_ << "item " << copy->GetNumber() << "\n";
  return true;
}

bool Session::show(const Words& w) {
  // The folder may be null here, since item_at accepts that and returns null.
  CKItem* item = w.size() == 3 ? item_at(folder_at(w[1]), w[2]) : nullptr;
  if (item == nullptr) return fail("usage: show FOLDER NUMBER (an existing item)");
  out_ << "name=\"" << item->GetItemName() << "\" desc=\"" << item->GetDescription() << "\" annot=\""
       << item->GetAnnotation() << "\" file=\"" << item->GetFileName() << "\" attrib=" << hex(item->GetAttrib())
       << "\nthumb " << item->GetCacheSize() << " " << digest(item->GetCache(), item->GetCacheSize()) << "\nblackbox "
       << item->GetBlackBoxSize() << " " << digest(item->GetBlackBox(), item->GetBlackBoxSize()) << "\nfilm "
       << item->GetFilmLength() << " " << item->GetFrameSize() << " " << digest(item->GetFilm(), item->GetFilmLength())
       << "\n";
  return true;
}

}  // namespace galhost
