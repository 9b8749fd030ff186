#include "hosts/galhost/galhost_session.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>

#include "gallery/galwin.h"
#include "hosts/galhost/dib_file.h"
#include "platform/win/k32comm/k32comm.h"

namespace galhost {
namespace {

bool parse_number(const std::string& text, std::uint64_t& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) first += 2, base = 16;
  auto [ptr, ec] = std::from_chars(first, last, value, base);
  return ec == std::errc() && ptr == last && first != last;
}

bool parse_dword(const std::string& text, DWORD& value) {
  std::uint64_t v = 0;
  if (!parse_number(text, v) || v > 0xFFFFFFFFu) return false;
  value = static_cast<DWORD>(v);
  return true;
}

std::string hex(DWORD v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

// FNV-1a over a payload, so that tests compare payloads without dumping them.
std::string digest(const std::uint8_t* data, std::uint32_t size) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint32_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

bool is_root_path(const std::string& path) {
  return std::all_of(path.begin(), path.end(), [](char c) { return c == '\\'; });
}

void load_subtree(CKFolder* f) {
  for (CKItem* item : *f->GetItemArray()) {
    item->TryLoadBB();
    if (item->GetAttrib() & kItemHasFilm) item->TryLoadFilm();
  }
  for (CKFolder* sub : *f->GetFolderList()) load_subtree(sub);
}

bool is_inside(CKFolder* f, CKFolder* ancestor) {
  for (; f != nullptr; f = f->GetParent())
    if (f == ancestor) return true;
  return false;
}

// A payload block the gallery takes over.
void* handed_over(const std::vector<std::uint8_t>& bytes) {
  void* block = GalAlloc(bytes.size());
  if (block != nullptr && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// Enumerations go on; host sort keys have no host data to compare and are equal.
int global_proc(DWORD code, std::uintptr_t, std::intptr_t, void*) { return code == kTwSortCompare ? 0 : 1; }

}  // namespace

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
         "  hold | release (keep the file open, share-exclusive) | error | dispatch MS | echo TEXT | quit\n";
}

Session::Session(std::ostream& out) : out_(out) {
  CreateGalleryDoc();
  RegisterGlobalProc(global_proc);
}

Session::~Session() {
  for (std::uint32_t h : libraries_) {
    try {
      ReleaseLibraryGallery(h);
    } catch (const std::exception& e) {
      out_ << "error saving the library: " << e.what() << "\n";
    }
  }
}

bool Session::fail(const std::string& text) {
  out_ << "error " << text << "\n";
  return false;
}

bool Session::run(const std::vector<std::string>& w) {
  const bool ok = run_command(w);
  // Loading item bodies leaves the file open, and so share-exclusive; between commands this host lets
  // others at it, unless it was asked to hold it.
  if (!holding_) {
    try {
      if (CKGallery* g = GalleryFromHandle(handle_)) g->CloseStorage(1);
    } catch (const std::exception& e) {
      out_ << "error closing the file: " << e.what() << "\n";
      return false;
    }
  }
  return ok;
}

bool Session::run_command(const std::vector<std::string>& w) {
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  auto arg = [&](std::size_t i) -> const std::string& {
    static const std::string none;
    return i < w.size() ? w[i] : none;
  };
  auto need = [&](std::size_t n) { return w.size() >= n + 1; };
  CKGallery* g = GalleryFromHandle(handle_);
  auto folder_at = [&](const std::string& path) -> CKFolder* {
    if (g == nullptr) return nullptr;
    return is_root_path(path) ? g : FindFolderByPath(handle_, path.c_str());
  };
  auto item_at = [&](CKFolder* f, const std::string& number) -> CKItem* {
    DWORD n = 0;
    if (f == nullptr || !parse_dword(number, n)) return nullptr;
    return f->GetItemByItemNumber(n);
  };
  auto report_gallery = [&](DWORD h) {
    if (h == 0) {
      std::string record;
      if (auto e = c32GetDLLErrInfo())
        record = ": error " + std::to_string(e->error) + " flag " + std::to_string(e->flag) + " module " +
                 std::to_string(e->module);
      return fail("open failed" + record);
    }
    handle_ = h;
    out_ << "gallery " << h << "\n";
    return true;
  };
  auto attributes = [&](std::size_t at, DWORD& adopt, DWORD& trusty, DWORD& extra) {
    return !need(at) || (parse_dword(arg(at), adopt) && parse_dword(arg(at + 1), trusty) && parse_dword(arg(at + 2), extra));
  };

  if (cmd == "quit") {
    quit_ = true;
    return true;
  }
  if (cmd == "echo") {
    for (std::size_t i = 1; i < w.size(); ++i) out_ << (i > 1 ? " " : "") << w[i];
    out_ << "\n";
    return true;
  }
  if (cmd == "dispatch") {
    DWORD ms = 0;
    if (!need(1) || !parse_dword(arg(1), ms)) return fail("usage: dispatch MS");
    out_ << "dispatched " << DispatchGalleryAnnouncements(static_cast<int>(ms)) << "\n";
    return true;
  }
  if (cmd == "error") {
    if (auto e = c32GetDLLErrInfo())
      out_ << "error-record " << e->error << " flag " << e->flag << " module " << e->module << "\n";
    else
      out_ << "error-record none\n";
    return true;
  }
  if (cmd == "create") {
    DWORD adopt = 0xFFFFFFFF, trusty = kTrustUserFolder, extra = 0;
    if (!need(2) || !attributes(3, adopt, trusty, extra)) return fail("usage: create NAME FILE [ADOPT TRUSTY EXTRA]");
    return report_gallery(CreateGallery(arg(1).c_str(), arg(2).c_str(), adopt, trusty, extra));
  }
  if (cmd == "open") {
    if (!need(1)) return fail("usage: open FILE");
    c32ResetDLLErrInfo();
    return report_gallery(LoadGallery(arg(1).c_str()));
  }
  if (cmd == "library-path") {
    out_ << "library-path " << GetLibraryPath() << "\n";
    return true;
  }
  if (cmd == "library") {
    c32ResetDLLErrInfo();
    const DWORD h = LoadLibraryGallery();
    if (h != 0 && std::find(libraries_.begin(), libraries_.end(), h) == libraries_.end()) libraries_.push_back(h);
    return report_gallery(h);
  }
  if (cmd == "use") {
    DWORD h = 0;
    if (!need(1) || !parse_dword(arg(1), h) || GalleryFromHandle(h) == nullptr) return fail("no such gallery");
    handle_ = h;
    return true;
  }
  if (g == nullptr) return fail("no gallery open");

  try {
    if (cmd == "save") {
      UpdateGallery(handle_);
      out_ << "ok\n";
      return true;
    }
    if (cmd == "mkdir") {
      DWORD adopt = 0xFFFFFFFF, trusty = kTrustUserFolder, extra = 0;
      if (!need(1) || !attributes(2, adopt, trusty, extra)) return fail("usage: mkdir FOLDER [ADOPT TRUSTY EXTRA]");
      if (CreateFolder(handle_, arg(1).c_str(), adopt, trusty, extra) != 1) return fail("cannot create " + arg(1));
      UpdateGallery(handle_);
      out_ << "ok\n";
      return true;
    }
    if (cmd == "rmdir") {
      CKFolder* f = need(1) && !is_root_path(arg(1)) ? folder_at(arg(1)) : nullptr;
      if (f == nullptr) return fail("no folder " + arg(1));
      if (is_inside(g->GetCurrentFolder(), f)) {
        g->SetCurrentFolderNull();
        if (GetGalleryDoc()->GetCurrentFolder() == g->GetCurrentFolder()) GetGalleryDoc()->SetCurrentFolder(nullptr);
      }
      f->RemoveSubFolder();
      f->DetachParent();
      f->SetDeleteFlag();
      delete f;
      UpdateGallery(handle_);
      out_ << "ok\n";
      return true;
    }
    if (cmd == "add") {
      if (!need(2)) return fail("usage: add FOLDER NAME [key=value...]");
      auto* item = new CKItem(arg(2));
      item->SetItemType(1);
      bool batch = false;
      std::string error;
      for (std::size_t i = 3; i < w.size() && error.empty(); ++i) {
        const std::string& opt = w[i];
        if (opt == "batch") {
          batch = true;
          continue;
        }
        auto eq = opt.find('=');
        const std::string key = opt.substr(0, eq), value = eq == std::string::npos ? "" : opt.substr(eq + 1);
        DWORD n = 0;
        std::vector<std::uint8_t> bytes;
        if (eq == std::string::npos) {
          error = "bad option " + opt;
        } else if (key == "type" || key == "id" || key == "attrib") {
          if (!parse_dword(value, n)) error = "bad number " + opt;
          else if (key == "type") item->SetItemType(n);
          else if (key == "id") item->GetItemId() = static_cast<int>(n);
          else item->GetAttrib() = (item->GetAttrib() & kItemHasFilm) | (n & ~kItemHasFilm);
        } else if (key == "desc") {
          item->GetDescription() = value;
        } else if (key == "annot") {
          item->GetAnnotation() = value;
        } else if (key == "file") {
          item->GetFileName() = value;
        } else if (key == "thumb") {
          if (read_bmp_as_packed_dib(value, bytes, error))
            item->ChangeCache(handed_over(bytes), static_cast<unsigned>(bytes.size()));
        } else if (key == "blackbox") {
          if (read_file_bytes(value, bytes, error))
            item->ChangeBlackBox(handed_over(bytes), static_cast<unsigned>(bytes.size()));
        } else if (key == "film") {
          std::vector<std::uint8_t> film, frame;
          std::size_t frame_size = 0;
          for (std::size_t start = 0; start <= value.size() && error.empty();) {
            std::size_t end = std::min(value.find(',', start), value.size());
            if (read_bmp_as_packed_dib(value.substr(start, end - start), frame, error)) {
              if (frame_size != 0 && frame.size() != frame_size) error = "film frames differ in size";
              frame_size = frame.size();
              film.insert(film.end(), frame.begin(), frame.end());
            }
            start = end + 1;
          }
          if (error.empty()) {
            item->ChangeFilm(static_cast<unsigned char*>(handed_over(film)), static_cast<unsigned>(film.size()),
                             static_cast<unsigned>(frame_size));
            item->GetAttrib() |= kItemHasFilm;
          }
        } else {
          error = "unknown option " + key;
        }
      }
      if (!error.empty()) {
        delete item;
        return fail(error);
      }
      const int added = batch ? AddItemEx(handle_, arg(1).c_str(), item) : AddItem(handle_, arg(1).c_str(), item);
      if (!added) {
        delete item;  // the gallery did not take it
        return fail("cannot add to " + arg(1));
      }
      out_ << "item " << item->GetNumber() << "\n";
      return true;
    }
    if (cmd == "remove") {
      if (!need(2) || item_at(folder_at(arg(1)), arg(2)) == nullptr) return fail("no item " + arg(2) + " in " + arg(1));
      DWORD n = 0;
      parse_dword(arg(2), n);
      CKFolder* f = folder_at(arg(1));
      if (f->RemoveItem2(n, 1) != 1) return fail("cannot remove");
      DeleteItemExEnd(handle_, 0);
      out_ << "ok\n";
      return true;
    }
    if (cmd == "copy" || cmd == "move") {
      if (!need(3)) return fail("usage: " + cmd + " FOLDER NUMBER TO");
      CKFolder* from = folder_at(arg(1));
      CKItem* src = item_at(from, arg(2));
      if (src == nullptr) return fail("no item " + arg(2) + " in " + arg(1));
      auto* copy = new CKItem(*src);
      if (src->GetItemType() & kKeepHostIdTypes) copy->GetItemId() = src->GetItemId();
      if (AddItemEx(handle_, arg(3).c_str(), copy) != 1) {
        delete copy;
        return fail("cannot add to " + arg(3));
      }
      if (cmd == "move") from->RemoveItem2(src->GetNumber(), 1);
      UpdateGallery(handle_);
      out_ << "item " << copy->GetNumber() << "\n";
      return true;
    }
    if (cmd == "copydir" || cmd == "movedir") {
      if (!need(2)) return fail("usage: " + cmd + " FOLDER TO");
      CKFolder* src = is_root_path(arg(1)) ? nullptr : folder_at(arg(1));
      CKFolder* to = folder_at(arg(2));
      if (src == nullptr || to == nullptr) return fail("no folder " + (src ? arg(2) : arg(1)));
      if (is_inside(to, src)) return fail("a folder cannot go inside itself");
      for (CKFolder* sib : *to->GetFolderList())
        if (sib->GetFolderName() == src->GetFolderName()) return fail("name in use: " + src->GetFolderName());
      if (cmd == "movedir") {
        src->DetachParent();
        to->AddFolder(src, 0);
      } else {
        load_subtree(src);
        auto* copy = new CKFolder(*src);
        copy->CopyItems(src);
        to->AddFolder(copy, 0);
        copy->CopyRecursive(src);
        copy->ResetFolderStorageNumber();
        copy->RearrangeStorageNumber(to->GetFileRoot());
      }
      UpdateGallery(handle_);
      out_ << "ok\n";
      return true;
    }
    if (cmd == "sort") {
      CKFolder* f = need(2) ? folder_at(arg(1)) : nullptr;
      if (f == nullptr) return fail("usage: sort FOLDER KEY...");
      std::vector<int> keys;
      for (std::size_t i = 2; i < w.size(); ++i) {
        DWORD k = 0;
        if (!parse_dword(arg(i), k)) return fail("bad key " + arg(i));
        keys.push_back(static_cast<int>(k));
      }
      const int count = static_cast<int>(f->GetItemArray()->size());
      for (CKItem* item : *f->GetItemArray()) item->TryLoadBB();
      if (count > 1) f->Sorting(keys.data(), static_cast<int>(keys.size()), 0, count - 1);
      UpdateGallery(handle_);
      out_ << "ok\n";
      return true;
    }
    if (cmd == "list") {
      CKFolder* top = folder_at(need(1) ? arg(1) : "\\");
      if (top == nullptr) return fail("no folder " + arg(1));
      std::function<void(CKFolder*)> walk = [&](CKFolder* f) {
        const std::string path = f == g ? "\\" : GenerateFolderPath2(f);
        out_ << "folder " << path << " name=\"" << f->GetFolderName() << "\" adopt=" << hex(f->GetAdopt())
             << " trusty=" << hex(f->GetTrusty()) << " storage=" << f->GetStorageNumber();
        if (!f->GetLinkPath().empty() && f != g) out_ << " link=\"" << f->GetLinkPath() << "\"";
        out_ << "\n";
        for (CKItem* item : *f->GetItemArray()) {
          item->TryLoadBB();
          if (item->GetAttrib() & kItemHasFilm) item->TryLoadFilm();
          out_ << "item " << path << " " << item->GetNumber() << " name=\"" << item->GetItemName()
               << "\" type=" << hex(item->GetItemType()) << " id=" << item->GetItemId() << " thumb="
               << item->GetCacheSize() << " bb=" << item->GetBlackBoxSize() << " film=" << item->GetFilmLength()
               << "/" << item->GetFrameSize() << (item->IsPayloadDamaged() ? " damaged" : "") << "\n";
        }
        for (CKFolder* sub : *f->GetFolderList()) walk(sub);
      };
      walk(top);
      return true;
    }
    if (cmd == "show") {
      CKItem* item = need(2) ? item_at(folder_at(arg(1)), arg(2)) : nullptr;
      if (item == nullptr) return fail("no item " + arg(2) + " in " + arg(1));
      out_ << "name=\"" << item->GetItemName() << "\" desc=\"" << item->GetDescription() << "\" annot=\""
           << item->GetAnnotation() << "\" file=\"" << item->GetFileName() << "\" attrib=" << hex(item->GetAttrib())
           << "\nthumb " << item->GetCacheSize() << " " << digest(item->GetCache(), item->GetCacheSize())
           << "\nblackbox " << item->GetBlackBoxSize() << " " << digest(item->GetBlackBox(), item->GetBlackBoxSize())
           << "\nfilm " << item->GetFilmLength() << " " << item->GetFrameSize() << " "
           << digest(item->GetFilm(), item->GetFilmLength()) << "\n";
      return true;
    }
    if (cmd == "select") {
      if (!need(1) || SetCurrentGallery(handle_, arg(1).c_str()) != 1) return fail("no folder " + arg(1));
      out_ << "ok\n";
      return true;
    }
    if (cmd == "current") {
      CKFolder* f = GetCurrentFolder(handle_);
      out_ << "current " << (f == nullptr ? "none" : f == g ? "\\" : GenerateFolderPath2(f)) << "\n";
      return true;
    }
    if (cmd == "hold") {
      if (g->OpenFileStorage() == nullptr) return fail("cannot open the file");
      holding_ = true;
      out_ << "ok\n";
      return true;
    }
    if (cmd == "release") {
      holding_ = false;
      g->CloseStorage(1);
      out_ << "ok\n";
      return true;
    }
  } catch (const std::exception& e) {
    return fail(std::string("failed: ") + e.what());
  }
  return fail("unknown command " + cmd);
}

}  // namespace galhost
