// CKItem: one gallery item: the host's black box with a name, texts, a thumbnail (a packed DIB) and an
// optional film (frames of one size). Hosts construct and fill items and hand them to folders, which own
// them from then on. Payloads may stay in the item's streams until TryLoadBB/TryLoadFilm bring them in.
#pragma once

#include <cstdint>
#include <string>

#include "gallery/store/gallery_api.h"

class CKFolder;
class CKGallery;
namespace gallery {
class GalleryArchive;
}
namespace platform::storage {
class Storage;
}
// The item draws itself through the Treasure window's drawing surface (gallery/treasure/draw_surface.h).
namespace treasure {
class DrawSurface;
struct Rect;
class ItemGrid;
}  // namespace treasure
// The platform's DrawDib handle that the caller opens; the surface does the halftoned stretch here.
using HDRAWDIB = void*;

constexpr DWORD kItemHasFilm = 0x1;
constexpr DWORD kFileItemType = 0x2000;
// Item types with a bit here keep their host id wherever they are added or copied.
constexpr DWORD kKeepHostIdTypes = 0x00F00000;
constexpr DWORD kBlackBoxTag[3] = {0x245480E4, 0xA10DF3E7, 1};

class KX_GALWIN_API CKItem {
 public:
  CKItem();
  explicit CKItem(const std::string& name);
  // Copies texts, attributes and deep copies of the payloads; no number, parent or host id; modified.
  // Throws std::bad_alloc when a payload's copy cannot be had, rather than make a copy without it.
  CKItem(const CKItem& other);
  CKItem& operator=(const CKItem&) = delete;
  virtual ~CKItem();

  int& GetItemId() { return m_nHostId; }
  CKFolder* GetParentFolder() const { return m_pParent; }
  void SetParentFolder(CKFolder* folder) { m_pParent = folder; }
  DWORD& GetAttrib() { return m_dwAttrib; }
  DWORD& GetItemType() { return m_dwType; }
  void SetItemType(DWORD type) { m_dwType = type; }
  std::string& GetItemName() { return m_strName; }
  std::string& GetDescription() { return m_strDescription; }
  std::string& GetAnnotation() { return m_strAnnotation; }
  std::string& GetFileName() { return m_strFileName; }
  DWORD GetNumber() const { return m_dwNumber; }
  void SetNumber(DWORD number) { m_dwNumber = number; }
  void SetModified(int modified) { m_bModified = modified; }
  int IsModified() const { return m_bModified; }

  std::uint8_t* GetBlackBox() const { return m_blackBox.data(); }
  std::uint32_t GetBlackBoxSize() const { return m_blackBox.size(); }
  std::uint8_t* GetCache() const { return m_cache.data(); }
  std::uint32_t GetCacheSize() const { return m_cache.size(); }
  std::uint8_t* GetFilm() const { return m_film.data(); }
  std::uint32_t GetFilmLength() const { return m_film.size(); }
  std::uint32_t GetFrameSize() const { return m_dwFrameSize; }
  // Whether the body (texts, black box, thumbnail) is in memory; the thumbnail alone cannot tell, since
  // an item may have none.
  bool IsBodyLoaded() const { return m_bBodyLoaded; }
  void SetBodyLoaded(bool loaded) { m_bBodyLoaded = loaded; }
  // A stored payload of the last read did not expand: its bytes are zero (black box, film) or it was
  // dropped (thumbnail). Cleared when the host hands over new payloads.
  bool IsPayloadDamaged() const { return m_bPayloadDamaged; }

  // Take a block from GalAlloc (the item owns it from then on); a non-null block marks the item modified.
  // A null block with a non-zero size (an allocation that failed) is refused with 0 and changes nothing;
  // null with size 0 removes the payload.
  int ChangeBlackBox(void* block, unsigned size);
  int ChangeCache(void* block, unsigned size);
  int ChangeFilm(unsigned char* block, unsigned length, unsigned frame_size);
  // Hands the black box to the caller, who frees it with GalFree.
  void* DetachBlackBox();
  int CopyItemToClipBoard() { return 1; }
  // Case-insensitive search in the name, else the annotation, else the description.
  int FindSomeThing(const std::string& text, int in_description, int in_annotation, int, int);
  // Frees the payloads in memory (after they were written to the item's streams).
  void FreePayloads();

  // Host item operations: 0 without an item procedure for the type, else 1 when the item changed.
  int GetAnimatedImage(int frame);
  int OnItemEdit(CKGallery* gallery, CKFolder* folder);
  int OnItemShowInfo(CKGallery* gallery, CKFolder* folder);
  int OnItemFind(CKGallery* gallery, CKFolder* folder);
  int OnItemDbClick(CKGallery* gallery, CKFolder* folder);
  int OnItemMenuModify(void* menu);

  // Records (the archive stores or loads according to its direction).
  virtual void Serialize(gallery::GalleryArchive& ar);
  void SerializeBB(gallery::GalleryArchive& ar);
  void SerializeBlackBox(gallery::GalleryArchive& ar);
  void SerializeFilm(gallery::GalleryArchive& ar);

  // Stream names, into a caller buffer of at least 32 characters.
  void GetItemStreamName(char* out) const;
  void GetItemFilmStreamName(char* out) const;

  // Payload streams in a folder storage (failures are thrown as gallery::ArchiveException).
  void LoadBBFromeStream(platform::storage::Storage* storage);
  void LoadFilmFromeStream(platform::storage::Storage* storage);
  void SaveBBToStream(platform::storage::Storage* storage);
  void SaveFilmToStream(platform::storage::Storage* storage);
  // The same through the parent folder's storage: 1 done, 0 not (failures swallowed).
  int LoadBBFromStorage();
  int LoadFilmFromStorage();
  int SaveBBToStorage();
  int SaveFilmToStorage();
  int SaveBBToSecondStorage();
  int SaveFilmToSecondStorage();
  int TryLoadBB();
  int TryLoadFilm();
  int DeleteIStream();

  // The thumbnail (or one film frame, clamped to the last) fitted into r, aspect kept and centred; r
  // becomes the area drawn. A white ground with a black cross stands for a missing picture.
  void Draw(HDRAWDIB hdd, treasure::DrawSurface& dc, treasure::Rect& r);
  void DrawOneFrame(HDRAWDIB hdd, treasure::DrawSurface& dc, treasure::Rect& r, unsigned frame);

 protected:
  friend class treasure::ItemGrid;
  // The fitted picture area framed 4 pixels outside (blue when selected); r becomes that area.
  void DrawImageHilight(treasure::DrawSurface& dc, treasure::Rect& r, int selected);
  // The name strip: filled, the name centred, then framed in 3-D one pixel outside.
  void DrawTitleHilight(treasure::DrawSurface& dc, treasure::Rect& r, int selected);
  void ShowAnnotation(treasure::DrawSurface& dc, const treasure::Rect& r);
  void ShowDescription(treasure::DrawSurface& dc, const treasure::Rect& r);

 private:
  int call_item_proc(DWORD code, std::uintptr_t param, CKFolder* folder, bool reload_after);
  void read_black_box_raw(gallery::GalleryArchive& ar);

  int m_nHostId = 0;
  CKFolder* m_pParent = nullptr;
  DWORD m_dwAttrib = 0;
  gallery::PayloadBlock m_blackBox;
  gallery::PayloadBlock m_cache;
  gallery::PayloadBlock m_film;
  DWORD m_dwFrameSize = 0;
  DWORD m_dwType = 0;
  std::string m_strName, m_strDescription, m_strAnnotation, m_strFileName;
  DWORD m_dwNumber = 0;
  int m_bModified = 0;
  bool m_bBodyLoaded = true;  // an item made by the host holds its whole body
  bool m_bPayloadDamaged = false;
};
