#include "platform/storage/cfb_state_cache.h"

#include <time.h>

#include <algorithm>
#include <list>
#include <mutex>

#include "platform/core/lasting.h"

#include "platform/storage/cfb_format.h"

namespace platform::storage::detail {
namespace {

// A few files at a time: a gallery and the galleries linked into it.
constexpr std::size_t kKeptFiles = 4;

struct Kept {
  FileIdentity file;
  std::vector<std::uint8_t> header;
  CfbState state;  // tables and a tree of its own; no file
};

// Most recent first.
auto& kept_state() { return platform::core::lasting<std::list<Kept>>(); }

// A new tree for the committed state: storages and small streams built as the loader builds them, every
// other stream left to build from the directory on first use. No object of the released file refers to it.
std::shared_ptr<Entry> copy_tree(const Entry& from, Entry* parent, std::vector<Entry*>& order) {
  auto e = std::make_shared<Entry>();
  e->name = from.name;
  e->type = from.type;
  e->clsid = from.clsid;
  e->stateBits = from.stateBits;
  e->created = from.created;
  e->modified = from.modified;
  e->parent = parent;
  e->size = from.size;
  e->mini = from.mini;
  e->chain = from.chain;
  e->dirId = from.dirId;
  if (from.dirId < order.size()) order[from.dirId] = e.get();
  e->children.reserve(from.children.size());
  for (const Child& c : from.children) {
    const Entry* k = c.entry.get();
    if (k == nullptr) e->children.push_back(Child{nullptr, c.dirId});
    else if (k->type == kTypeStream && !k->mini) e->children.push_back(Child{nullptr, k->dirId});
    else e->children.push_back(Child{copy_tree(*k, e.get(), order), k->dirId});
  }
  return e;
}

bool read_header(CfbState& s, std::vector<std::uint8_t>& out) {
  out.assign(kHeaderSize, 0);
  return s.io->read_at(0, out);
}

}  // namespace

void stamp_commit(CfbState& s, std::span<const std::uint8_t> header) {
  s.stamp.reset();
  // The clock to the nanosecond, which the file system's own time of the commit's writes (taken at its
  // coarser tick, earlier) cannot reach: a later write by anyone moves the time off the stamp.
  timespec when{};
  ::clock_gettime(CLOCK_REALTIME, &when);
  FileIdentity now;
  // A file system that keeps coarser times cannot hold the stamp: such a file is not kept.
  if (!s.io->set_modified(when) || !s.io->identify(now) || now.modified.tv_sec != when.tv_sec ||
      now.modified.tv_nsec != when.tv_nsec || header.size() < kHeaderSize)
    return;
  s.stampedHeader.assign(header.begin(), header.begin() + kHeaderSize);
  s.stamp = now;
}

void keep_committed_state(CfbState& s) {
  if (!s.io || !s.stamp || s.changed || !s.tempPath.empty() || s.treeChanged || !s.root) return;
  Kept k;
  k.file = *s.stamp;
  k.header = s.stampedHeader;
  CfbState& t = k.state;
  t.sectorSize = s.sectorSize;
  t.majorVersion = s.majorVersion;
  t.dirOrder.assign(s.dirOrder.size(), nullptr);
  t.root = copy_tree(*s.root, nullptr, t.dirOrder);
  t.miniStream = std::move(s.miniStream);
  t.miniChain = std::move(s.miniChain);
  t.miniSectorDirty = std::move(s.miniSectorDirty);
  t.miniUsed = std::move(s.miniUsed);
  t.committedUsed = std::move(s.committedUsed);
  t.dirChain = std::move(s.dirChain);
  t.miniFatChain = std::move(s.miniFatChain);
  t.fatChain = std::move(s.fatChain);
  t.difatChain = std::move(s.difatChain);
  t.dirBytes = std::move(s.dirBytes);
  t.miniFatBytes = std::move(s.miniFatBytes);
  t.fat = std::move(s.fat);
  t.fatStale = std::move(s.fatStale);
  t.pendingFree = std::move(s.pendingFree);
  t.regainExtent = s.regainExtent;
  t.treeChanged = false;
  t.changed = false;
  std::lock_guard<std::mutex> hold(kept_state().mutex);
  std::list<Kept>& kept = kept_state().value;
  kept.remove_if([&](const Kept& o) { return o.file.device == k.file.device && o.file.inode == k.file.inode; });
  kept.push_front(std::move(k));
  if (kept.size() > kKeptFiles) kept.pop_back();
}

bool take_kept_state(CfbState& s) {
  FileIdentity now;
  if (!s.io || !s.io->identify_at_open(now)) return false;
  Kept k;
  {
    std::lock_guard<std::mutex> hold(kept_state().mutex);
    std::list<Kept>& kept = kept_state().value;
    auto it = std::find_if(kept.begin(), kept.end(),
                           [&](const Kept& o) { return o.file.device == now.device && o.file.inode == now.inode; });
    if (it == kept.end()) return false;
    k = std::move(*it);
    kept.erase(it);
  }
  std::vector<std::uint8_t> header;
  if (!(k.file == now) || !read_header(s, header) || header != k.header) return false;
  CfbState& t = k.state;
  t.io = std::move(s.io);
  t.readOnly = s.readOnly;
  t.durable = s.durable;
  t.faults = std::move(s.faults);
  t.stamp = now;
  t.stampedHeader = std::move(header);
  s = std::move(t);
  return true;
}

}  // namespace platform::storage::detail
