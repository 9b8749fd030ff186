// One galhost session: the gallery it works on and the commands that drive libgalwin.so through its
// exported classes and plain functions. Every command writes its result as lines on `out`:
//   gallery <handle> | item <number> | folder ... / item ... (list) | current <path> | ok | error <text>
// Commands on galleries and folders are in galhost_session.cpp, those on items in galhost_items.cpp.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class CKFolder;
class CKGallery;
class CKItem;
class wxWindow;

namespace galhost {

using Words = std::vector<std::string>;

class Session {
 public:
  explicit Session(std::ostream& out);
  // Destroys the Treasure window (which writes its settings) and releases the library galleries it loaded
  // (they are not the document's), which saves them.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one command; false when it failed (an "error" line was written).
  bool run(const Words& words);
  bool quit_requested() const { return quit_; }

 private:
  using Command = bool (Session::*)(const Words&);
  struct Entry {
    const char* name;
    Command command;
    bool needs_gallery;
  };
  static const Entry kCommands[];

  bool fail(const std::string& text);
  // False, with an error naming the character, for a text the gallery's code page cannot hold (the
  // library refuses it rather than store it changed).
  bool storable(const std::string& text, const std::string& what);
  // The same for every text of an item.
  bool storable(CKItem* item);
  CKGallery* gallery() const;
  // The folder at a path below the root ("\" or "" is the root itself), or null.
  CKFolder* folder_at(const std::string& path) const;
  CKItem* item_at(CKFolder* folder, const std::string& number) const;
  // "gallery <handle>", or the failure of `what` (open, create) with the gallery's error record.
  bool report_gallery(std::uint32_t handle, const char* what = "open");
  bool save();

  // Galleries and the session
  bool quit(const Words&);
  bool echo(const Words&);
  bool dispatch(const Words&);
  bool error(const Words&);
  bool create(const Words&);
  bool open(const Words&);
  bool library_path(const Words&);
  bool library(const Words&);
  bool use(const Words&);
  bool save_command(const Words&);
  bool select(const Words&);
  bool current(const Words&);
  bool hold(const Words&);
  bool release(const Words&);
  // Folders
  bool mkdir(const Words&);
  bool rmdir(const Words&);
  bool copy_or_move_folder(const Words&);
  bool sort(const Words&);
  bool list(const Words&);
  // Items
  bool add(const Words&);
  bool remove(const Words&);
  bool copy_or_move_item(const Words&);
  bool show(const Words&);
  bool offer(const Words&);
  // The Treasure window
  bool window(const Words&);

  std::uint32_t handle_ = 0;
  std::vector<std::uint32_t> libraries_;
  std::ostream& out_;
  bool quit_ = false;
  bool holding_ = false;
  wxWindow* treasure_ = nullptr;
};

// The usage text of the command language.
const char* command_help();

// Shared by the command files.
bool parse_dword(const std::string& text, std::uint32_t& value);
bool is_root_path(const std::string& path);
std::string hex(std::uint32_t value);
// Why the gallery would refuse a text (a character its code page cannot hold), or empty when it takes it;
// `what` names the text in the message.
std::string unstorable_text_error(const std::string& text, const std::string& what);
// Hands a copy of `bytes` to the item as its thumbnail, black box or film (of `frame_size` frames); false with
// the reason, the item unchanged, when the gallery's block for it cannot be had.
enum class Payload { Thumbnail, BlackBox, Film };
bool hand_over(CKItem* item, Payload kind, const std::vector<std::uint8_t>& bytes, std::string& error,
               std::uint32_t frame_size = 0);
// ": REASON" from the gallery's error record of the last payload that could not be read, or empty.
std::string unread_reason();
// The library's error record as ": error N flag F module M: text", or empty when none was recorded.
std::string recorded_reason();

}  // namespace galhost
