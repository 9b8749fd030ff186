/*
 * Holds an item's texts and its three payload blocks, and passes host events to the callback
 * registered for the item's type. Payloads are set by the Change methods, loaded before a callback
 * runs and dropped by FreePayloads. Changes raise m_bModified, which nothing here clears.
 */
#include "gallery/store/ck_item.h"

#include <cstdio>

#include "gallery/store/ck_folder.h"
#include "gallery/store/host_callbacks.h"
#include "platform/core/windows_1252.h"

using gallery::PayloadBlock;

CKItem::CKItem() = default;

CKItem::CKItem(const std::string& name) : m_strName(name) {}

// The item number and parent are not taken over. Payloads are copied as they are in memory and the
// copy counts as loaded, so load the source's payloads first.
CKItem::CKItem(const CKItem& o)
    : m_dwAttrib(o.m_dwAttrib),
      m_blackBox(PayloadBlock::copy_of(o.m_blackBox.data(), o.m_blackBox.size())),
      m_cache(PayloadBlock::copy_of(o.m_cache.data(), o.m_cache.size())),
      m_film(PayloadBlock::copy_of(o.m_film.data(), o.m_film.size())),
      m_dwFrameSize(o.m_dwFrameSize),
      m_dwType(o.m_dwType),
      m_strName(o.m_strName),
      m_strDescription(o.m_strDescription),
      m_strAnnotation(o.m_strAnnotation),
      m_strFileName(o.m_strFileName),
      m_bModified(1),
      m_bBodyLoaded(true) {}

CKItem::~CKItem() = default;

// Null with size 0 empties the payload and returns 1, but does not mark the item modified.
int CKItem::ChangeBlackBox(void* block, unsigned size) {
  // A null block with a size is the host's allocation that failed: the item keeps what it has.
  if (block == nullptr && size != 0) return 0;
  m_blackBox = PayloadBlock(static_cast<std::uint8_t*>(block), size);
  if (block != nullptr) m_bModified = 1, m_bPayloadDamaged = false;
  return 1;
}

int CKItem::ChangeCache(void* block, unsigned size) {
  if (block == nullptr && size != 0) return 0;
  m_cache = PayloadBlock(static_cast<std::uint8_t*>(block), size);
  if (block != nullptr) m_bModified = 1, m_bPayloadDamaged = false;
  return 1;
}

int CKItem::ChangeFilm(unsigned char* block, unsigned length, unsigned frame_size) {
  if (block == nullptr && length != 0) return 0;
  m_film = PayloadBlock(block, length);
  m_dwFrameSize = block ? frame_size : 0;
  if (block != nullptr) m_bModified = 1, m_bPayloadDamaged = false;
  return 1;
}

void* CKItem::DetachBlackBox() {
  m_bModified = 1;
  return m_blackBox.release();
}

// Looks at no modified flag, so changes must be written first. Clearing m_bBodyLoaded keeps the
// empty blocks from passing for the item's real content.
void CKItem::FreePayloads() {
  m_blackBox.reset();
  m_cache.reset();
  m_film.reset();
  m_bBodyLoaded = false;
}

// The name is searched whatever the flags say. An empty text is found at position 0, so it matches
// every item.
int CKItem::FindSomeThing(const std::string& text, int in_description, int in_annotation, int, int) {
  // The code page's letters match in either case ("É" finds "é").
  const std::string needle = platform::core::cp1252_fold_case(text);
  auto holds = [&](const std::string& s) {
    return platform::core::cp1252_fold_case(s).find(needle) != std::string::npos;
  };
  if (holds(m_strName)) return 1;
  if (in_annotation && holds(m_strAnnotation)) return 1;
  if (in_description && holds(m_strDescription)) return 1;
  return 0;
}

// Returns the modified flag, not the callback's result, so 1 can come from an earlier change; 0
// also means there is no callback.
int CKItem::call_item_proc(DWORD code, std::uintptr_t param, CKFolder* folder, bool reload_after) {
  TwItemProc proc = gallery::GetItemProc(m_dwType);
  if (proc == nullptr) return 0;
  TryLoadBB();
  if (m_dwAttrib & kItemHasFilm) TryLoadFilm();
  // The flag is left as it is: clearing it would drop changes not yet written.
  proc(code, param, reinterpret_cast<std::intptr_t>(this), folder);
  // The callback may have dropped payloads or changed the attributes, so the film bit is tested
  // again.
  if (reload_after) {
    TryLoadBB();
    if (m_dwAttrib & kItemHasFilm) TryLoadFilm();
  }
  return m_bModified ? 1 : 0;
}

// Returns 1 whenever a callback exists, whether or not the item is modified.
int CKItem::GetAnimatedImage(int frame) {
  if (gallery::GetItemProc(m_dwType) == nullptr) return 0;
  call_item_proc(0x2, static_cast<std::uintptr_t>(frame), m_pParent, false);
  return 1;
}

int CKItem::OnItemEdit(CKGallery* g, CKFolder* f) {
  return call_item_proc(0x10, reinterpret_cast<std::uintptr_t>(g), f, true);
}

int CKItem::OnItemShowInfo(CKGallery* g, CKFolder* f) {
  return call_item_proc(0x20, reinterpret_cast<std::uintptr_t>(g), f, false);
}

int CKItem::OnItemFind(CKGallery* g, CKFolder* f) {
  return call_item_proc(0x100, reinterpret_cast<std::uintptr_t>(g), f, false);
}

int CKItem::OnItemDbClick(CKGallery* g, CKFolder* f) {
  if (gallery::GetItemProc(m_dwType) == nullptr) return 0;
  TryLoadBB();
  // Without a cache payload the callback is not called.
  if (m_cache.empty()) return 0;
  return call_item_proc(0x200000, reinterpret_cast<std::uintptr_t>(g), f, true);
}

int CKItem::OnItemMenuModify(void* menu) {
  return call_item_proc(0x40, reinterpret_cast<std::uintptr_t>(menu), m_pParent, false);
}

// The buffer must hold 32 bytes. Number 7 gives "CKItem 7"; the longest 32-bit number needs 18
// bytes with the terminator.
void CKItem::GetItemStreamName(char* out) const {
  std::snprintf(out, 32, "CKItem %lu", static_cast<unsigned long>(m_dwNumber));
}

void CKItem::GetItemFilmStreamName(char* out) const {
  std::snprintf(out, 32, "CKItemFilm %lu", static_cast<unsigned long>(m_dwNumber));
}
