// Compound files (structured storage): a small file system of storages and streams inside one file, the
// container of title documents (".z3d") and gallery files. Callers use it like the platform's storage API:
//
//   std::unique_ptr<CompoundFile> file;
//   CompoundFile::create(path, file);                  // new file, placed at `path` by the first commit
//   std::unique_ptr<Stream> s;
//   file->root().create_stream("Contents", s);         // create or replace
//   s->write(bytes);
//   file->commit();                                    // all or nothing; the previous state stays readable
//
//   CompoundFile::open(path, file);                    // read-write, read-only when the file is not writable
//   file->root().open_stream("Contents", s); s->read_all(bytes);
//   file.reset();                                      // release without commit: changes are discarded
//
// Version 3 files (512-byte sectors) are written; versions 3 and 4 are read. Every chain, index and size
// read from a file is checked; a damaged file gives Status::Corrupt, never a crash. Changes live in memory
// until commit(); a commit writes only changed data to sectors the last committed state does not use, then
// the header last, so a crash at any point leaves the last committed state. Objects of one file are not
// thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::storage {

enum class Status {
  Ok,
  NotFound,         // no element of that name and kind (or the file does not exist)
  InvalidName,      // empty, longer than 31 UTF-16 units, or holding / \ : !
  AccessDenied,     // writing through a read-only file, or the file cannot be opened
  NotCompoundFile,  // the file lacks the compound-file signature
  Corrupt,          // a header field, chain, index or size in the file is inconsistent
  IoError,          // the operating system refused a read or write
  TooLarge,         // a stream or the file would exceed the format's or this reader's limits
  Reverted,         // the element was destroyed or the file reverted after this object was opened
};
const char* to_string(Status status);
// errno of the last write, sync, truncation, creation or opening for writing that the operating system
// refused on this thread (ENOSPC for a full disk, EROFS for a read-only mount), so that a caller given
// IoError or AccessDenied can say why; 0 when none since the last reset.
int last_write_error();
void reset_last_write_error();

enum class ElementType { Storage = 1, Stream = 2 };

struct ElementInfo {
  std::string name;  // UTF-8
  ElementType type = ElementType::Stream;
  std::uint64_t size = 0;  // streams only
};

// Test hook: counts writes, syncs, truncations and renames, and fails every one from the n-th on, as if the
// machine stopped there. A file's state on disk after the failure is what a crash would leave.
struct WriteFaults {
  std::int64_t fail_from = -1;  // -1: never fail
  std::int64_t count = 0;
  bool tripped = false;
  bool allow() {
    if (tripped) return false;
    if (fail_from >= 0 && count >= fail_from) {
      tripped = true;
      return false;
    }
    ++count;
    return true;
  }
};

struct OpenOptions {
  bool durable = true;  // flush to disk before and after the header is written
  std::shared_ptr<WriteFaults> faults;
  // Hold an exclusive lock on the file while it is open; opening a file another holder has locked this
  // way fails with AccessDenied.
  bool exclusive = false;
  // open(): a file that cannot be opened for writing fails with AccessDenied (last_write_error() says why)
  // instead of opening read-only, for a caller that is about to change it.
  bool for_writing = false;
};

namespace detail {
struct CfbState;
struct Entry;
}  // namespace detail

enum class SeekOrigin { Begin, Current, End };

// A stream: a byte sequence with a position, read and written sequentially.
class Stream {
 public:
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Reads up to out.size() bytes from the position; `done` gets the count (less at the end of the stream).
  Status read(std::span<std::uint8_t> out, std::size_t* done = nullptr);
  // Reads exactly out.size() bytes or fails with Corrupt (end of stream) leaving the position unchanged.
  Status read_exact(std::span<std::uint8_t> out);
  // Writes at the position, growing the stream as needed.
  Status write(std::span<const std::uint8_t> in);
  Status seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* new_position = nullptr);
  Status set_size(std::uint64_t size);
  Status read_all(std::vector<std::uint8_t>& out);
  std::uint64_t size() const;
  std::uint64_t position() const { return position_; }

 private:
  friend class Storage;
  Stream(std::shared_ptr<detail::CfbState> state, std::shared_ptr<detail::Entry> entry);
  std::shared_ptr<detail::CfbState> state_;
  std::shared_ptr<detail::Entry> entry_;
  std::uint64_t position_ = 0;
};

// A storage: a folder of named streams and storages. Names compare without regard to case.
class Storage {
 public:
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Creates the stream, replacing an element of that name (its content is dropped).
  Status create_stream(std::string_view name, std::unique_ptr<Stream>& out);
  Status open_stream(std::string_view name, std::unique_ptr<Stream>& out);
  // Creates the storage, replacing an element of that name.
  Status create_storage(std::string_view name, std::unique_ptr<Storage>& out);
  Status open_storage(std::string_view name, std::unique_ptr<Storage>& out);
  // Removes a stream, or a storage with everything inside it.
  Status destroy_element(std::string_view name);
  // Children in the file's order (by name length, then by upper-cased name).
  std::vector<ElementInfo> elements() const;
  bool exists(std::string_view name) const;
  // Storages are not transacted one by one: committing any storage commits the whole file.
  Status commit();

 private:
  friend class CompoundFile;
  Storage(std::shared_ptr<detail::CfbState> state, std::shared_ptr<detail::Entry> entry);
  Status check_writable() const;
  // The element of a name made anew as, or found with, a type (detail::kTypeStream, kTypeStorage).
  Status make_element(std::string_view name, std::uint8_t type, std::shared_ptr<detail::Entry>& made);
  Status open_element(std::string_view name, std::uint8_t type, std::shared_ptr<detail::Entry>& found);
  std::shared_ptr<detail::CfbState> state_;
  std::shared_ptr<detail::Entry> entry_;
};

class CompoundFile {
 public:
  ~CompoundFile();  // release without commit
  CompoundFile(const CompoundFile&) = delete;
  CompoundFile& operator=(const CompoundFile&) = delete;

  // A new, empty file. Nothing exists at `path` until the first commit, which writes the file beside it and
  // renames it into place; an earlier file at `path` stays untouched until then.
  static Status create(const std::filesystem::path& path, std::unique_ptr<CompoundFile>& out,
                       const OpenOptions& options = {});
  // Opens read-write; a file that cannot be opened for writing is opened read-only (see read_only()),
  // unless options.for_writing.
  static Status open(const std::filesystem::path& path, std::unique_ptr<CompoundFile>& out,
                     const OpenOptions& options = {});
  static Status open_read_only(const std::filesystem::path& path, std::unique_ptr<CompoundFile>& out);
  // Reads a file image held in memory (read-only); for checks of untrusted bytes.
  static Status open_bytes(std::vector<std::uint8_t> bytes, std::unique_ptr<CompoundFile>& out);
  // True when the file begins with the compound-file signature and a plausible header.
  static bool is_compound_file(const std::filesystem::path& path);

  Storage& root() { return *root_; }
  bool read_only() const;
  int major_version() const;
  // Writes every change since the last commit; on failure the file still holds the last committed state
  // and the changes stay in memory.
  Status commit();
  // Drops every change since the last commit; open streams and storages become Reverted.
  Status revert();

 private:
  explicit CompoundFile(std::shared_ptr<detail::CfbState> state);
  std::shared_ptr<detail::CfbState> state_;
  std::unique_ptr<Storage> root_;
};

}  // namespace platform::storage
