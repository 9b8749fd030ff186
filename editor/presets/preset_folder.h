// CPresetFolder: one folder of the PresetShelf: an ordered list of fixed-size preset items of one kind, the
// sample title their thumbnails are rendered from, and the folder's ".kpf" file. The PresetShelf panel owns
// the seven folders (preset_folders.h); the view reads the selected item to apply it to a title.
//
// Folder file, little-endian: magic, item count twice, the 840-byte sample record, the sample's texture
// pixels and background pixels when the record says they follow, then the items.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "editor/presets/preset_items.h"
#include "editor/presets/preset_kinds.h"
#include "editor/presets/thumbnail_renderer.h"
#include "title/title_record.h"

namespace editor::presets {

// What adding an item takes from the active document.
struct PresetSource {
  const title::TitleRecord* current = nullptr;  // the current key frame
  const title::TitleRecord* first = nullptr;    // both key frames, for the Animation folder
  const title::TitleRecord* last = nullptr;
  std::int32_t frameCount = 0;  // animation settings
  std::int32_t bounce = 0;
};

class CPresetFolder {
 public:
  CPresetFolder(FolderKind kind, std::filesystem::path presetsDir);
  virtual ~CPresetFolder();
  CPresetFolder(const CPresetFolder&) = delete;
  CPresetFolder& operator=(const CPresetFolder&) = delete;

  FolderKind Kind() const { return kind_; }
  const FolderInfo& Info() const { return folder_info(kind_); }
  std::int32_t ThumbWidth() const { return Info().thumbWidth; }
  std::int32_t ThumbHeight() const { return Info().thumbHeight; }
  const std::filesystem::path& FilePath() const { return path_; }
  const std::filesystem::path& PresetsDir() const { return dir_; }

  // The renderers of thumbnails come from here; none installed: no thumbnails.
  void SetRendererFactory(ThumbnailRendererFactory* factory) { factory_ = factory; }

  virtual void LoadSampleRecord(const title::TitleRecord& record);
  virtual void CreateThumbRenderer();
  virtual void ReleaseThumbnails();
  // The item's thumbnail, rendered once until the thumbnails are released; nullptr when it cannot be had.
  // `blit` false asks an animated folder to advance the preview by one frame first.
  virtual const title::ImageBuffer* RenderThumbnail(std::int32_t index, bool blit = true);
  virtual void Load();
  // Writes the folder when it is dirty and has a sample (also with no items left). False when a write
  // failed (message shown).
  virtual bool Save();
  // Puts the item's fields into the sample and renders its thumbnail; 0 without renderer or item.
  virtual std::int32_t ApplyItem(std::int32_t index) = 0;
  virtual void AddItem(std::int32_t index, const PresetSource& source) = 0;
  virtual void DeleteItem();
  virtual bool IsAnimated() const { return false; }

  const PresetItem* GetSelectedItem() const;
  const PresetItem* Item(std::int32_t index) const;
  void MoveItem(bool toRight);

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  std::int32_t Selected() const { return selected_; }
  void SetSelected(std::int32_t index) { selected_ = index; }
  std::int32_t ScrollPos() const { return scroll_; }
  void SetScrollPos(std::int32_t pos) { scroll_ = pos; }
  bool Dirty() const { return dirty_; }
  bool HasRenderer() const { return renderer_ != nullptr; }
  ThumbnailRenderer* Renderer() const { return renderer_.get(); }
  // The sample title, when loaded or set.
  const title::TitleRecord* Sample() const { return sample_ ? &*sample_ : nullptr; }

 protected:
  // Inserts at the index (clamped to the list), marks dirty.
  void InsertItem(std::int32_t index, std::unique_ptr<PresetItem> item);
  // Per kind: what a kept item gets after loading; false drops it.
  virtual bool AfterLoadItem(PresetItem&) { return true; }
  // Per kind: gives up the texture file an item names (and anything else it holds) before it is freed.
  virtual void ReleaseItem(PresetItem&) {}
  // The sample as written to the file.
  virtual title::TitleRecord SampleForSave() const { return *sample_; }
  PresetItem* MutableItem(std::int32_t index);

  FolderKind kind_;
  std::filesystem::path dir_;
  std::filesystem::path path_;
  std::int32_t selected_ = 0;
  std::int32_t scroll_ = 0;
  ThumbnailRendererFactory* factory_ = nullptr;
  std::unique_ptr<ThumbnailRenderer> renderer_;
  bool dirty_ = false;
  std::optional<title::TitleRecord> sample_;
  std::vector<std::unique_ptr<PresetItem>> items_;
};

// The stored folder file of a folder's state (what Save writes); exposed for tests and the fuzz target.
std::vector<std::uint8_t> encode_folder_file(FolderKind kind, const title::TitleRecord& sample,
                                             const std::vector<std::unique_ptr<PresetItem>>& items);

struct DecodedFolder {
  std::optional<title::TitleRecord> sample;
  std::vector<std::unique_ptr<PresetItem>> items;
};
// Reads a folder file as Load does: wrong magic, different counts or a refused sample give an empty
// result; truncated pixels stop loading with an empty result; a truncated item list keeps the items read;
// refused items are dropped.
DecodedFolder decode_folder_file(FolderKind kind, std::span<const std::uint8_t> bytes);

}  // namespace editor::presets
