// The records of gallery archives: RootRecord, FolderHeader, FolderRecord, ItemRecord, ItemBodyRecord,
// BlackBoxRecord, ThumbnailRecord and FilmRecord, each written or read according to the archive.
#include <filesystem>

#include "gallery/store/ck_folder.h"
#include "gallery/store/gallery_archive.h"
#include "gallery/store/payload_codec.h"
#include "platform/storage/compound_file.h"

using gallery::ArchiveException;
using gallery::GalleryArchive;

namespace {

// The file a link names: an absolute path as it is, a relative one in the folder of the gallery file that
// holds the link; empty when there is no such file to resolve against.
std::string resolve_link(const std::string& link, CKFolder* parent) {
  if (link.empty() || link.front() == '/') return link;
  const std::string base = parent != nullptr ? parent->GetFileRoot()->GetLinkPath() : std::string();
  if (base.empty() || base.front() != '/') return {};
  return (std::filesystem::path(base).parent_path() / link).lexically_normal().string();
}

constexpr std::string_view kItemClass = "CKItem";
constexpr std::string_view kFolderClass = "CKFolder";
// Smallest stored ItemRecord (tag + stream number) and FolderRecord (tag + fixed fields).
constexpr std::uint64_t kMinItemRecord = 2 + 4;
constexpr std::uint64_t kMinFolderRecord = 2 + 1 + 5 * 4 + 1 + 2 * 4;

bool has_black_box_tag(std::span<const std::uint8_t> next) {
  if (next.size() < 12) return false;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t v = next[4 * i] | next[4 * i + 1] << 8 | next[4 * i + 2] << 16 | std::uint32_t{next[4 * i + 3]} << 24;
    if (v != kBlackBoxTag[i]) return false;
  }
  return true;
}

}  // namespace

// ---- items ----

void CKItem::Serialize(GalleryArchive& ar) {
  const int mode = ar.record_mode();
  if (ar.IsStoring()) {
    ar.write_dword(m_dwNumber);
    if (mode >= 1) SerializeBB(ar);
    if (mode >= 2 && (m_dwAttrib & kItemHasFilm)) SerializeFilm(ar);
    // Into a copy file every item writes its payload to its own streams as its record is written: only
    // what is in memory, so that a body or film never loaded is not replaced by an empty one. A gallery
    // file's save writes the changed items itself, in the commit of the tree.
    if (mode == 0 && gallery::g_bWritingCopy && m_pParent != nullptr) {
      if (m_bBodyLoaded) SaveBBToSecondStorage();
      if ((m_dwAttrib & kItemHasFilm) && !m_film.empty()) SaveFilmToSecondStorage();
    }
    return;
  }
  m_dwNumber = ar.read_dword();
  if (mode >= 1) {
    SerializeBB(ar);
    if (mode >= 2 && (m_dwAttrib & kItemHasFilm)) SerializeFilm(ar);
    return;
  }
  m_bBodyLoaded = false;
  if (CKFolder::m_bLoadBBNow && CKFolder::m_pCurrentFolder != nullptr) {
    m_pParent = CKFolder::m_pCurrentFolder;
    try {
      if (auto* storage = m_pParent->GetStorage(CKFolder::m_pCurrentFileStorage)) {
        LoadBBFromeStream(storage);
        if (m_dwAttrib & kItemHasFilm) LoadFilmFromeStream(storage);
      }
    } catch (const std::bad_alloc&) {
      // Without memory for its payload the item cannot arrive whole: the load fails rather than bring it
      // in without it.
      throw;
    } catch (const std::exception&) {
      // An unreadable payload leaves the item without it.
    }
    m_bModified = 1;
  }
}

void CKItem::SerializeBB(GalleryArchive& ar) {
  const int mode = ar.record_mode();
  if (ar.IsStoring()) {
    ar.write_dword(static_cast<std::uint32_t>(m_nHostId));
    ar.write_dword(m_dwType);
    ar.write_text(m_strName);
    ar.write_text(m_strDescription);
    ar.write_text(m_strAnnotation);
    ar.write_text(m_strFileName);
    ar.write_dword(m_dwAttrib);
    ar.write_dword(m_blackBox.size());
    SerializeBlackBox(ar);
    if (mode != 1) {
      ar.write_dword(m_cache.size());
      if (!m_cache.empty() && m_cache.size() > 0)
        gallery::write_thumbnail_payload(ar, {m_cache.data(), m_cache.size()});
    }
    return;
  }
  m_nHostId = static_cast<int>(ar.read_dword());
  m_dwType = ar.read_dword();
  m_strName = ar.read_text();
  m_strDescription = ar.read_text();
  m_strAnnotation = ar.read_text();
  m_strFileName = ar.read_text();
  m_dwAttrib = ar.read_dword();
  const std::uint32_t size = ar.read_dword();
  m_blackBox.reset();
  m_bPayloadDamaged = false;
  if (has_black_box_tag(ar.peek(12))) {
    ar.read_span(12);
    if (size != 0) {
      gallery::PayloadRead payload = gallery::read_chunked_payload(ar, size);
      m_blackBox = std::move(payload.data);
      m_bPayloadDamaged = payload.damaged;
    }
  } else {
    // Older form: the bytes follow raw; the next save writes the tagged form.
    auto raw = ar.read_span(size);
    m_blackBox = gallery::PayloadBlock::copy_of(raw.data(), size);
    m_bModified = 1;
  }
  if (mode != 1) {
    const std::uint32_t cache_size = ar.read_dword();
    if (cache_size != 0 && m_cache.empty()) {
      m_cache = gallery::read_thumbnail_payload(ar, cache_size);
      if (m_cache.empty()) m_bPayloadDamaged = true;
    }
  }
  m_bBodyLoaded = true;
}

void CKItem::SerializeBlackBox(GalleryArchive& ar) {
  if (ar.IsStoring()) {
    for (DWORD w : kBlackBoxTag) ar.write_dword(w);
    if (m_blackBox.size() != 0) gallery::write_chunked_payload(ar, {m_blackBox.data(), m_blackBox.size()});
    return;
  }
  // Loading goes through SerializeBB, which knows the size and tells the two forms apart.
  throw ArchiveException("black box read outside its body record");
}

void CKItem::SerializeFilm(GalleryArchive& ar) {
  if (ar.IsStoring()) {
    // A film that readers would drop (none, or frames that do not divide it) is written with frame size 0
    // and no chunks, so that a reader of the clipboard forms finds the next record where it expects it.
    const bool whole = !m_film.empty() && m_dwFrameSize != 0 && m_film.size() % m_dwFrameSize == 0;
    ar.write_dword(m_film.size());
    ar.write_dword(whole ? m_dwFrameSize : 0);
    if (whole) gallery::write_chunked_payload(ar, {m_film.data(), m_film.size()});
    return;
  }
  const std::uint32_t length = ar.read_dword();
  const std::uint32_t frame = ar.read_dword();
  m_film.reset();
  if (frame == 0 || length % frame != 0) {
    m_dwFrameSize = 0;
    m_dwAttrib &= ~kItemHasFilm;
    return;
  }
  gallery::PayloadRead payload = gallery::read_chunked_payload(ar, length);
  m_film = std::move(payload.data);
  m_dwFrameSize = frame;
  if (payload.damaged) m_bPayloadDamaged = true;
}

// ---- folders ----

void CKFolder::write_items_and_folders(GalleryArchive& ar, bool write_content) {
  if (!write_content) return;
  if (m_dwItemCount != 0) {
    ar.write_count(m_dwItemCount);
    for (CKItem* item : *m_pItemArray) {
      ar.write_object_tag(kItemClass);
      item->Serialize(ar);
    }
  }
  if (m_dwFolderCount != 0) {
    ar.write_count(m_dwFolderCount);
    for (CKFolder* sub : *m_pFolderList) {
      ar.write_object_tag(kFolderClass);
      sub->Serialize(ar);
    }
  }
}

void CKFolder::read_items_and_folders(GalleryArchive& ar) {
  GalleryArchive::NestingGuard nesting;
  if (m_dwItemCount != 0) {
    std::uint32_t n = ar.read_count();
    ar.check_count(n, kMinItemRecord);
    GetItemArray()->reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      ar.read_object_tag({kItemClass});
      auto item = std::make_unique<CKItem>();
      item->SetParentFolder(this);
      CKFolder* saved = m_pCurrentFolder;
      m_pCurrentFolder = this;
      item->Serialize(ar);
      m_pCurrentFolder = saved;
      m_pItemArray->push_back(item.release());
    }
  }
  if (m_dwFolderCount != 0) {
    std::uint32_t n = ar.read_count();
    ar.check_count(n, kMinFolderRecord);
    for (std::uint32_t i = 0; i < n; ++i) {
      ar.read_object_tag({kFolderClass});
      auto sub = std::make_unique<CKFolder>();
      sub->m_pParent = this;
      GetFolderList()->push_back(sub.get());
      sub.release()->Serialize(ar);
    }
  }
}

void CKFolder::FirstSerialize(GalleryArchive& ar) {
  if (ar.IsStoring()) {
    m_dwItemCount = m_pItemArray ? static_cast<DWORD>(m_pItemArray->size()) : 0;
    m_dwFolderCount = m_pFolderList ? static_cast<DWORD>(m_pFolderList->size()) : 0;
    SerializeGetHeader(ar);
    ar.write_text(gallery::g_bWritingCopy ? std::string() : m_strLinkPath);
    ar.write_dword(m_dwNextItemNumber);
    ar.write_dword(m_dwStorageNumber);
    write_items_and_folders(ar, true);
    return;
  }
  SerializeGetHeader(ar);
  ar.read_text();  // the path the file had when written; the folder keeps the path it was opened from
  m_dwNextItemNumber = ar.read_dword();
  m_dwStorageNumber = ar.read_dword();
  read_items_and_folders(ar);
}

void CKFolder::SerializeGetHeader(GalleryArchive& ar) {
  if (ar.IsStoring()) {
    ar.write_text(m_strName);
    ar.write_text(m_strSubject);
    ar.write_text(m_strDescription);
    ar.write_dword(m_dwAdopt);
    ar.write_dword(m_dwTrusty);
    ar.write_dword(m_dwExtra);
    ar.write_dword(m_dwItemCount);
    ar.write_dword(m_dwFolderCount);
    return;
  }
  m_strName = ar.read_text();
  m_strSubject = ar.read_text();
  m_strDescription = ar.read_text();
  m_dwAdopt = ar.read_dword();
  m_dwTrusty = ar.read_dword();
  m_dwExtra = ar.read_dword();
  m_dwItemCount = ar.read_dword();
  m_dwFolderCount = ar.read_dword();
}

void CKFolder::Serialize(GalleryArchive& ar) {
  if (ar.IsStoring()) {
    m_dwItemCount = m_pItemArray ? static_cast<DWORD>(m_pItemArray->size()) : 0;
    m_dwFolderCount = m_pFolderList ? static_cast<DWORD>(m_pFolderList->size()) : 0;
    const bool linked = !m_strLinkPath.empty() && !gallery::g_bWritingCopy;
    ar.write_text(m_strName);
    ar.write_dword(m_dwAdopt);
    ar.write_dword(m_dwTrusty);
    ar.write_dword(m_dwExtra);
    ar.write_dword(m_dwItemCount);
    ar.write_dword(m_dwFolderCount);
    ar.write_text(!linked ? std::string() : m_strLinkRecord.empty() ? m_strLinkPath : m_strLinkRecord);
    ar.write_dword(m_dwNextItemNumber);
    ar.write_dword(m_dwStorageNumber);
    // A linked folder keeps its content in its own file, saved after this one.
    if (linked) return;
    write_items_and_folders(ar, true);
    return;
  }
  m_strName = ar.read_text();
  m_dwAdopt = ar.read_dword();
  m_dwTrusty = ar.read_dword();
  m_dwExtra = ar.read_dword();
  m_dwItemCount = ar.read_dword();
  m_dwFolderCount = ar.read_dword();
  m_strLinkRecord = ar.read_text();
  m_dwNextItemNumber = ar.read_dword();
  m_dwStorageNumber = ar.read_dword();
  m_pCurrentFolder = this;
  // A relative link names a file beside the gallery that holds it, never one beside the working folder.
  m_strLinkPath = resolve_link(m_strLinkRecord, m_pParent);
  if (!m_strLinkRecord.empty() && m_strLinkPath.empty()) {
    m_strLinkPath = m_strLinkRecord;  // nothing to resolve it against: kept as a name only
    m_bLinkUnloaded = true;
  } else if (!m_strLinkPath.empty() && gallery::g_bRecordsOnly) {
    m_bLinkUnloaded = true;  // a tree read for comparison only: the link is a name, not a file to open
  } else if (!m_strLinkPath.empty()) {
    // A link in clipboard or drag data is someone else's text: its file is only ever read.
    m_bLinkReadOnly = ar.record_mode() != 0;
    // The linked file's root replaces the record's values; when it cannot be opened they stay.
    const std::string link = m_strLinkPath, name = m_strName;
    const DWORD adopt = m_dwAdopt, trusty = m_dwTrusty, extra = m_dwExtra;
    const DWORD items = m_dwItemCount, folders = m_dwFolderCount;
    if (OpenFile(link.c_str(), 0) != 1) {
      destroy_contents(false);
      m_strLinkPath = link;
      m_strName = name;
      m_dwAdopt = adopt, m_dwTrusty = trusty, m_dwExtra = extra;
      m_dwItemCount = items, m_dwFolderCount = folders;
      m_bLinkUnloaded = true;
    }
  } else {
    read_items_and_folders(ar);
  }
  m_pFolderStorage.reset();
  m_pCurrentFolder = nullptr;
}
