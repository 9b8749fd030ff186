/*
 * Gives callers handles onto one in-memory CfbState: CompoundFile sets it up, and Storage and
 * Stream objects share it and refer to entries of its tree. Opening sets the io, takes the lock if
 * asked, then loads the tree; creating starts with an empty tree over a temporary file. Changes
 * alter entries and set the dirty, changed and treeChanged flags in memory, and commit_state is
 * then given the whole state. Removing an element or reverting clears `alive` on the old entries,
 * which is how handles still held come to answer Reverted.
 */
#include "platform/storage/compound_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/trace.h"
#include "platform/storage/cfb_format.h"
#include "platform/storage/cfb_names.h"
#include "platform/storage/cfb_state.h"
#include "platform/storage/cfb_state_cache.h"

namespace platform::storage {

using detail::CfbState;
using detail::Entry;

// With no default case, a compiler that checks enum switches can point out a Status added later
// and not named here.
const char* to_string(Status status) {
  switch (status) {
    case Status::Ok: return "ok";
    case Status::NotFound: return "not found";
    case Status::InvalidName: return "invalid element name";
    case Status::AccessDenied: return "access denied";
    case Status::NotCompoundFile: return "not a compound file";
    case Status::Corrupt: return "the compound file is damaged";
    case Status::IoError: return "input/output error";
    case Status::TooLarge: return "too large";
    case Status::Reverted: return "the element no longer exists";
  }
  return "unknown";
}

namespace {

// A child not built yet has no object that could still refer to it.
void mark_dead(Entry& e) {
  // Only the flag changes: unlike kill_entry, no sectors are released, since the callers drop or
  // replace the whole tree.
  e.alive = false;
  for (auto& c : e.children)
    if (c.entry) mark_dead(*c.entry);
}

}  // namespace

// ---- Stream ----

Stream::Stream(std::shared_ptr<CfbState> state, std::shared_ptr<Entry> entry)
    : state_(std::move(state)), entry_(std::move(entry)) {}
Stream::~Stream() = default;

std::uint64_t Stream::size() const { return entry_->alive ? entry_->size : 0; }

// A position at or past the end counts as nothing left and gives Ok with a count of 0. With size
// 100, position 90 and a 64-byte buffer, n is 10. The position moves only after read_stream_at has
// succeeded.
Status Stream::read(std::span<std::uint8_t> out, std::size_t* done) {
  if (done) *done = 0;
  if (!entry_->alive) return Status::Reverted;
  std::uint64_t left = position_ < entry_->size ? entry_->size - position_ : 0;
  std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, out.size()));
  if (n == 0) return Status::Ok;
  if (Status st = detail::read_stream_at(*state_, *entry_, position_, out.subspan(0, n)); st != Status::Ok) return st;
  position_ += n;
  if (done) *done = n;
  return Status::Ok;
}

Status Stream::read_exact(std::span<std::uint8_t> out) {
  if (!entry_->alive) return Status::Reverted;
  // With this bound kept, read() cannot come up short, so its count need not be looked at.
  if (position_ > entry_->size || out.size() > entry_->size - position_) return Status::Corrupt;
  return read(out);
}

Status Stream::read_all(std::vector<std::uint8_t>& out) {
  if (!entry_->alive) return Status::Reverted;
  out.resize(static_cast<std::size_t>(entry_->size));
  // Reading starts at the front wherever the position was, and on success leaves the position at
  // the end of the stream.
  position_ = 0;
  return read(out);
}

Status Stream::write(std::span<const std::uint8_t> in) {
  if (!entry_->alive) return Status::Reverted;
  if (state_->readOnly) return Status::AccessDenied;
  if (in.empty()) return Status::Ok;
  if (position_ > detail::kMaxStreamSize || in.size() > detail::kMaxStreamSize - position_) return Status::TooLarge;
  // A write over the whole stream needs none of its committed bytes.
  if (!entry_->data && position_ == 0 && in.size() >= entry_->size) entry_->data.emplace();
  else if (Status st = detail::materialise(*state_, *entry_); st != Status::Ok) return st;
  std::vector<std::uint8_t>& data = *entry_->data;
  std::uint64_t end = position_ + in.size();
  // After a seek past the end the gap is filled with zeros: size 10, position 20 and 5 bytes give
  // a stream of 25 with bytes 10 to 19 zero.
  if (end > data.size()) data.resize(static_cast<std::size_t>(end), 0);
  std::memcpy(data.data() + position_, in.data(), in.size());
  entry_->size = data.size();
  entry_->dirty = true;
  state_->changed = true;
  position_ = end;
  return Status::Ok;
}

Status Stream::seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* new_position) {
  if (!entry_->alive) return Status::Reverted;
  std::int64_t base = origin == SeekOrigin::Begin     ? 0
                      : origin == SeekOrigin::Current ? static_cast<std::int64_t>(position_)
                                                      : static_cast<std::int64_t>(entry_->size);
  if ((offset < 0 && -offset > base) || (offset > 0 && offset > INT64_MAX - base)) return Status::TooLarge;
  position_ = static_cast<std::uint64_t>(base + offset);
  if (new_position) *new_position = position_;
  return Status::Ok;
}

// The position stays where it was, so after shrinking it may be past the end, where read() gives 0
// bytes. Bytes added by growing are zero. An unchanged size returns early without marking anything
// changed.
Status Stream::set_size(std::uint64_t size) {
  if (!entry_->alive) return Status::Reverted;
  if (state_->readOnly) return Status::AccessDenied;
  if (size > detail::kMaxStreamSize) return Status::TooLarge;
  if (size == entry_->size) return Status::Ok;
  if (Status st = detail::materialise(*state_, *entry_); st != Status::Ok) return st;
  entry_->data->resize(static_cast<std::size_t>(size), 0);
  entry_->size = size;
  entry_->dirty = true;
  state_->changed = true;
  return Status::Ok;
}

// ---- Storage ----

Storage::Storage(std::shared_ptr<CfbState> state, std::shared_ptr<Entry> entry)
    : state_(std::move(state)), entry_(std::move(entry)) {}
Storage::~Storage() = default;

namespace {

// The child named `n` of `self` when it has the type asked for.
Status find_element(CfbState& state, Entry& self, const std::u16string& n, std::uint8_t type,
                    std::shared_ptr<Entry>& found) {
  if (!self.alive) return Status::Reverted;
  const std::size_t at = detail::find_child(state, self, n);
  if (at == self.children.size()) return Status::NotFound;
  const std::shared_ptr<Entry>& child = detail::child_entry(state, self, at);
  // An element of the other kind counts as NotFound, so open_stream on a storage's name fails as
  // for a missing one.
  if (child->type != type) return Status::NotFound;
  found = child;
  return Status::Ok;
}

// A new empty child of `self`; the tree is written again at the next commit.
std::shared_ptr<Entry> add_element(CfbState& state, Entry& self, const std::u16string& n, std::uint8_t type) {
  auto e = std::make_shared<Entry>();
  e->type = type;
  e->name = n;
  // A present but empty buffer makes reads come from memory, as this stream has no sector chain
  // yet. A storage has no content of its own, so it is not marked dirty.
  if (type == detail::kTypeStream) e->data.emplace();
  e->dirty = type == detail::kTypeStream;
  detail::insert_child(state, self, e);
  state.changed = true;
  state.treeChanged = true;
  return e;
}

}  // namespace

// The root object follows the file's current root, which a revert replaces.
#define KX_STORAGE_ENTRY (entry_ ? entry_ : state_->root)

Status Storage::check_writable() const {
  if (!KX_STORAGE_ENTRY->alive) return Status::Reverted;
  if (state_->readOnly) return Status::AccessDenied;
  return Status::Ok;
}

// The element `name` made anew with the type asked for. An element of that name goes, but a stream made
// again as a stream is emptied in place: its old sectors go back to the free pool at the next commit.
Status Storage::make_element(std::string_view name, std::uint8_t type, std::shared_ptr<Entry>& made) {
  std::u16string n;
  if (!detail::name_from_utf8(name, n)) return Status::InvalidName;
  if (Status st = check_writable(); st != Status::Ok) return st;
  auto self = KX_STORAGE_ENTRY;
  const std::size_t at = detail::find_child(*state_, *self, n);
  if (at != self->children.size()) {
    const std::shared_ptr<Entry>& found = detail::child_entry(*state_, *self, at);
    if (type == detail::kTypeStream && found->type == detail::kTypeStream) {
      // The entry stays in the tree, so treeChanged is not set here. Streams already open on it
      // stay alive and see the emptied content, each keeping its own position.
      found->data.emplace();
      found->size = 0;
      found->dirty = true;
      state_->changed = true;
      made = found;
      return Status::Ok;
    }
    // `found` refers into self->children, so the entry must be killed before erase() shifts the
    // elements behind it.
    detail::kill_entry(*state_, *found);
    self->children.erase(self->children.begin() + static_cast<std::ptrdiff_t>(at));
  }
  made = add_element(*state_, *self, n, type);
  return Status::Ok;
}

Status Storage::open_element(std::string_view name, std::uint8_t type, std::shared_ptr<Entry>& found) {
  std::u16string n;
  if (!detail::name_from_utf8(name, n)) return Status::InvalidName;
  return find_element(*state_, *KX_STORAGE_ENTRY, n, type, found);
}

Status Storage::create_stream(std::string_view name, std::unique_ptr<Stream>& out) {
  std::shared_ptr<Entry> e;
  if (Status st = make_element(name, detail::kTypeStream, e); st != Status::Ok) return st;
  out.reset(new Stream(state_, e));
  return Status::Ok;
}

Status Storage::open_stream(std::string_view name, std::unique_ptr<Stream>& out) {
  std::shared_ptr<Entry> e;
  if (Status st = open_element(name, detail::kTypeStream, e); st != Status::Ok) return st;
  out.reset(new Stream(state_, e));
  return Status::Ok;
}

Status Storage::create_storage(std::string_view name, std::unique_ptr<Storage>& out) {
  std::shared_ptr<Entry> e;
  if (Status st = make_element(name, detail::kTypeStorage, e); st != Status::Ok) return st;
  out.reset(new Storage(state_, e));
  return Status::Ok;
}

Status Storage::open_storage(std::string_view name, std::unique_ptr<Storage>& out) {
  std::shared_ptr<Entry> e;
  if (Status st = open_element(name, detail::kTypeStorage, e); st != Status::Ok) return st;
  out.reset(new Storage(state_, e));
  return Status::Ok;
}

Status Storage::destroy_element(std::string_view name) {
  std::u16string n;
  if (!detail::name_from_utf8(name, n)) return Status::InvalidName;
  if (Status st = check_writable(); st != Status::Ok) return st;
  auto self = KX_STORAGE_ENTRY;
  const std::size_t at = detail::find_child(*state_, *self, n);
  if (at == self->children.size()) return Status::NotFound;
  // kill_entry marks the whole subtree dead and sets treeChanged. A handle still open on it keeps
  // its Entry through the shared_ptr, so it can answer Reverted after the erase.
  detail::kill_entry(*state_, *detail::child_entry(*state_, *self, at));
  self->children.erase(self->children.begin() + static_cast<std::ptrdiff_t>(at));
  state_->changed = true;
  return Status::Ok;
}

std::vector<ElementInfo> Storage::elements() const {
  std::vector<ElementInfo> out;
  auto self = KX_STORAGE_ENTRY;
  if (!self->alive) return out;
  // A child's entry may not be built yet, and the loop below reads child.entry directly.
  detail::build_children(*state_, *self, false);
  for (const auto& child : self->children) {
    const Entry* c = child.entry.get();
    ElementInfo info;
    info.name = detail::name_to_utf8(c->name);
    info.type = c->type == detail::kTypeStream ? ElementType::Stream : ElementType::Storage;
    info.size = c->type == detail::kTypeStream ? c->size : 0;
    out.push_back(std::move(info));
  }
  return out;
}

bool Storage::exists(std::string_view name) const {
  std::u16string n;
  if (!detail::name_from_utf8(name, n)) return false;
  auto self = KX_STORAGE_ENTRY;
  return self->alive && detail::find_child(*state_, *self, n) != self->children.size();
}

Status Storage::commit() {
  if (!KX_STORAGE_ENTRY->alive) return Status::Reverted;
  return detail::commit_state(*state_);
}

#undef KX_STORAGE_ENTRY

// ---- CompoundFile ----

CompoundFile::CompoundFile(std::shared_ptr<CfbState> state)
    : state_(std::move(state)), root_(new Storage(state_, nullptr)) {}

CompoundFile::~CompoundFile() {
  // Streams and storages still held elsewhere become Reverted; the file (and its lock) is released now.
  detail::keep_committed_state(*state_);
  if (state_->root) mark_dead(*state_->root);
  // Handles share state_ and can keep it alive after this object, so the io is closed here instead
  // of being left to the last owner. keep_committed_state comes earlier, while the io is open and
  // the tree alive.
  state_->io.reset();
  // A temporary path still set means nothing has been committed, which is how revert() takes it
  // too.
  if (!state_->tempPath.empty()) ::unlink(state_->tempPath.c_str());
}

Status CompoundFile::create(const std::filesystem::path& path, std::unique_ptr<CompoundFile>& out,
                            const OpenOptions& options) {
  auto state = std::make_shared<CfbState>();
  std::filesystem::path temp;
  int error = 0;
  state->io = detail::create_posix_file_beside(path, temp, options.faults, &error);
  if (!state->io) return error == ENOENT ? Status::NotFound : error == EACCES ? Status::AccessDenied : Status::IoError;
  if (options.exclusive && !state->io->lock_exclusive()) {
    // No CompoundFile exists yet whose destructor would remove the temporary file, so it is
    // unlinked by hand.
    state->io.reset();
    ::unlink(temp.c_str());
    return Status::AccessDenied;
  }
  state->durable = options.durable;
  state->faults = options.faults;
  state->tempPath = temp;
  state->finalPath = path;
  detail::init_empty_state(*state);
  out.reset(new CompoundFile(std::move(state)));
  return Status::Ok;
}

// `make` is passed in because the CompoundFile constructor is private: the lambdas are written
// inside member functions and may call it, while this free function may not.
static Status open_with(const std::filesystem::path& path, std::unique_ptr<CompoundFile>& out,
                        const OpenOptions& options, bool allow_write,
                        Status (*make)(std::shared_ptr<CfbState>, std::unique_ptr<CompoundFile>&)) {
  auto state = std::make_shared<CfbState>();
  int error = 0;
  if (allow_write) state->io = detail::open_posix_file(path, detail::OpenMode::ReadWrite, options.faults, &error);
  if (!state->io) {
    // Only refusals to write (EACCES, EROFS, EPERM, ETXTBSY) go on to the read-only attempt;
    // another error, such as ENOENT, ends here.
    if (allow_write && error != EACCES && error != EROFS && error != EPERM && error != ETXTBSY)
      return error == ENOENT ? Status::NotFound : Status::IoError;
    if (allow_write && options.for_writing) return Status::AccessDenied;
    state->io = detail::open_posix_file(path, detail::OpenMode::ReadOnly, nullptr, &error);
    if (!state->io)
      return error == ENOENT ? Status::NotFound : error == EACCES ? Status::AccessDenied : Status::IoError;
    state->readOnly = true;
  }
  // The lock comes before any content is taken over, so what gets loaded is what the file holds
  // under the lock.
  if (options.exclusive && !state->io->lock_exclusive()) return Status::AccessDenied;
  state->durable = options.durable;
  state->faults = options.faults;
  // When this returns true load_state is skipped, so the state has to be as complete as after a
  // load.
  if (detail::take_kept_state(*state)) return make(std::move(state), out);
  if (Status st = detail::load_state(*state); st != Status::Ok) {
    platform::core::trace(platform::core::TraceArea::Reader, "compound file %s refused: %s", path.c_str(),
                          to_string(st));
    return st;
  }
  return make(std::move(state), out);
}

Status CompoundFile::open(const std::filesystem::path& path, std::unique_ptr<CompoundFile>& out,
                          const OpenOptions& options) {
  return open_with(path, out, options, true, [](std::shared_ptr<CfbState> s, std::unique_ptr<CompoundFile>& o) {
    o.reset(new CompoundFile(std::move(s)));
    return Status::Ok;
  });
}

Status CompoundFile::open_read_only(const std::filesystem::path& path, std::unique_ptr<CompoundFile>& out) {
  return open_with(path, out, {}, false, [](std::shared_ptr<CfbState> s, std::unique_ptr<CompoundFile>& o) {
    o.reset(new CompoundFile(std::move(s)));
    return Status::Ok;
  });
}

Status CompoundFile::open_bytes(std::vector<std::uint8_t> bytes, std::unique_ptr<CompoundFile>& out) {
  auto state = std::make_shared<CfbState>();
  state->io = detail::open_memory_file(std::move(bytes));
  // There is no file on disk to write back to, so write() and the create calls answer
  // AccessDenied.
  state->readOnly = true;
  if (Status st = detail::load_state(*state); st != Status::Ok) return st;
  out.reset(new CompoundFile(std::move(state)));
  return Status::Ok;
}

// Looks at the header alone, so a file with damaged chains can still give true and then fail in
// open().
bool CompoundFile::is_compound_file(const std::filesystem::path& path) {
  int error = 0;
  auto io = detail::open_posix_file(path, detail::OpenMode::ReadOnly, nullptr, &error);
  if (!io || io->size() < detail::kHeaderSize) return false;
  std::vector<std::uint8_t> bytes(detail::kHeaderSize);
  detail::Header h;
  if (!io->read_at(0, bytes) || !detail::decode_header(bytes, h)) return false;
  // The sector size is 2 to the power of sectorShift: 512 bytes for version 3 and 4096 for version
  // 4; other pairings are refused.
  return h.byteOrder == 0xFFFE &&
         ((h.majorVersion == 3 && h.sectorShift == 9) || (h.majorVersion == 4 && h.sectorShift == 12));
}

bool CompoundFile::read_only() const { return state_->readOnly; }
int CompoundFile::major_version() const { return state_->majorVersion; }

Status CompoundFile::commit() {
  reset_last_write_error();  // what a failed commit reports is its own
  return detail::commit_state(*state_);
}

Status CompoundFile::revert() {
  // The old tree is marked first, because once it is replaced only handles refer to its entries
  // and they could not be reached from here. root() goes on working, since its Storage has a null
  // entry_ and looks up state_->root on each call.
  if (state_->root) mark_dead(*state_->root);
  if (!state_->tempPath.empty()) {
    detail::init_empty_state(*state_);
    return Status::Ok;
  }
  return detail::load_state(*state_);
}

}  // namespace platform::storage
