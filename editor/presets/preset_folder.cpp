/*
 * Turns a preset folder into file bytes and back, and carries the list, thumbnail and save logic
 * its derived folders share. Load decodes the whole file before it replaces the sample and the
 * items; Save encodes them again and writes through a replacement file. Changes to the list or the
 * sample set dirty_, and Save does nothing without it or without a sample. Thumbnails are made on
 * demand: RenderThumbnail creates the renderer if needed and calls the derived ApplyItem, which
 * fills the item's image.
 */
#include "editor/presets/preset_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/support/message_box.h"
#include "platform/core/byte_codec.h"
#include "platform/core/replace_file.h"
#include "platform/core/regular_file.h"
#include "platform/core/trace.h"

namespace editor::presets {

using platform::core::ByteReader;
using platform::core::ByteWriter;
using title::TitleRecord;

namespace {

constexpr std::size_t kFolderHeaderSize = 12;

// The encoder and the decoder both ask this question, so they agree on whether a pixel block
// follows the record. A change here changes which files can be read.
bool texture_follows(const TitleRecord& r) {
  return !(r.textureState & title::kTextureNotApplied) && r.texture.tag == title::kImageBufferTag;
}
bool background_follows(const TitleRecord& r) {
  return r.backgroundImageOn != 0 && r.backgroundImage.tag == title::kImageBufferTag;
}

// Reads one pixel block the record's header describes; false when the bytes are not all there.
bool read_pixels(ByteReader& r, title::ImageBuffer& image) {
  // The size comes from the file's own header, so it is checked against the bytes left before
  // anything is allocated. A header that announces pixels but describes none is refused as well.
  const std::uint64_t n = image.byte_size();
  if (n == 0 || n > r.remaining()) return false;
  auto bytes = r.take(static_cast<std::size_t>(n));
  return image.adopt(std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
}

}  // namespace

std::vector<std::uint8_t> encode_folder_file(FolderKind kind, const TitleRecord& sample,
                                             const std::vector<std::unique_ptr<PresetItem>>& items) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.u32(folder_info(kind).magic);
  w.i32(static_cast<std::int32_t>(items.size()));
  w.i32(static_cast<std::int32_t>(items.size()));
  // A header that announces pixels which are not written would make the file unreadable: such a header
  // is written empty.
  TitleRecord stored = sample;
  // A block is written only when the header announces it and the pixels exist. The texture goes
  // before the background, the order in which the decoder reads them.
  const bool texture = texture_follows(sample) && sample.texture.pixels();
  const bool background = background_follows(sample) && sample.backgroundImage.pixels();
  if (!texture && texture_follows(sample)) stored.texture = {};
  if (!background && background_follows(sample)) stored.backgroundImage = {};
  title::encode_title_record(out, stored);
  if (texture) w.bytes({sample.texture.pixels(), static_cast<std::size_t>(sample.texture.byte_size())});
  if (background)
    w.bytes({sample.backgroundImage.pixels(), static_cast<std::size_t>(sample.backgroundImage.byte_size())});
  for (const auto& item : items) encode_item(out, *item);
  return out;
}

// The result's sample is set only after every check that can refuse the file, so an empty sample
// means refusal, and Load tests just that.
DecodedFolder decode_folder_file(FolderKind kind, std::span<const std::uint8_t> bytes) {
  DecodedFolder out;
  auto refuse = [&](const char* why) {
    platform::core::trace(platform::core::TraceArea::Preset, "%s of %zu bytes refused: %s", folder_info(kind).fileName,
                          bytes.size(), why);
    return std::move(out);
  };
  ByteReader r(bytes);
  const std::uint32_t magic = r.u32();
  const std::int32_t count = r.i32();
  const std::int32_t count2 = r.i32();
  if (!r.ok()) return refuse("header cut off");
  if (magic != folder_info(kind).magic) return refuse("magic number of another folder");
  if (count != count2) return refuse("its two item counts differ");
  TitleRecord sample;
  auto record = r.take(title::kTitleRecordSize);
  if (record.size() != title::kTitleRecordSize) return refuse("sample title cut off");
  if (title::read_title_record(record, sample) != title::TitleRecordCheck::Ok) return refuse("sample title refused");
  if (texture_follows(sample)) {
    if (!read_pixels(r, sample.texture)) return refuse("sample texture pixels cut off");
  } else {
    sample.texture.clear_pointer();
  }
  if (background_follows(sample)) {
    if (!read_pixels(r, sample.backgroundImage)) return refuse("sample background pixels cut off");
  } else {
    sample.backgroundImage.clear_pointer();
  }
  out.sample = std::move(sample);
  const std::uint32_t itemSize = folder_info(kind).itemSize;
  // The count is only a bound: items are read while whole ones remain, so a count beyond the data costs
  // nothing.
  for (std::int32_t i = 0; i < count && r.remaining() >= itemSize; ++i) {
    // The item's offset in the file, taken before r.take moves the reader on: with 5000 bytes in
    // all and 1000 left it is 4000.
    const std::size_t at = bytes.size() - r.remaining();
    auto item = decode_item(kind, r.take(itemSize), at);
    // A refused item has already been consumed at its fixed size, so the next one still starts at
    // the right place.
    if (item) out.items.push_back(std::move(item));
  }
  return out;
}

CPresetFolder::CPresetFolder(FolderKind kind, std::filesystem::path presetsDir)
    : kind_(kind), dir_(std::move(presetsDir)), path_(dir_ / folder_info(kind).fileName) {}

CPresetFolder::~CPresetFolder() = default;

// Any index may be passed, including a selection of 0 in an empty folder; those outside the list
// give nullptr.
const PresetItem* CPresetFolder::Item(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

PresetItem* CPresetFolder::MutableItem(std::int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

const PresetItem* CPresetFolder::GetSelectedItem() const { return Item(selected_); }

// An index equal to Count() appends. The selection keeps its number, so it may name a different
// item afterwards.
void CPresetFolder::InsertItem(std::int32_t index, std::unique_ptr<PresetItem> item) {
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, std::move(item));
  dirty_ = true;
}

// Swaps the selected item with its neighbour and lets the selection follow it. At either end of
// the list nothing happens and the folder isn't marked dirty. Thumbnails belong to the items and
// move with them, so none is rendered again.
void CPresetFolder::MoveItem(bool toRight) {
  if (Count() < 2 || selected_ < 0 || selected_ >= Count()) return;
  const std::int32_t other = toRight ? selected_ + 1 : selected_ - 1;
  if (other < 0 || other >= Count()) return;
  std::swap(items_[static_cast<std::size_t>(selected_)], items_[static_cast<std::size_t>(other)]);
  selected_ = other;
  dirty_ = true;
}

// Deletes the selected item; a selection outside the list is first brought to the nearest item.
void CPresetFolder::DeleteItem() {
  if (items_.empty()) {
    dirty_ = true;
    return;
  }
  const std::int32_t index = std::clamp(selected_, 0, Count() - 1);
  PresetItem& item = *items_[static_cast<std::size_t>(index)];
  item.thumbnail.reset();
  // Has to come before the erase: the name of the texture file is in the item and goes with it.
  ReleaseItem(item);
  items_.erase(items_.begin() + index);
  // The selection moves to the item before the deleted one: deleting index 2 selects 1. Deleting
  // index 0 keeps 0, which is then the item that followed.
  if (selected_ > 0) --selected_;
  dirty_ = true;
}

// Brings the flags and the images into agreement: an image that is switched off is dropped, and
// one switched on without pixels is switched off.
void CPresetFolder::LoadSampleRecord(const TitleRecord& record) {
  TitleRecord sample = record;
  // The sample keeps pixels of its own (a shared block is copied on the first write by either side).
  if (sample.textureState & title::kTextureNotApplied) {
    sample.texture = {};
  } else if (!sample.texture.pixels()) {
    sample.textureState |= title::kTextureNotApplied;
    sample.texture = {};
  }
  if (!sample.backgroundImageOn) {
    sample.backgroundImage = {};
  } else if (!sample.backgroundImage.pixels()) {
    sample.backgroundImageOn = 0;
    sample.backgroundImage = {};
  }
  sample_ = std::move(sample);
  // The thumbnails show the previous sample; without this reset RenderThumbnail would go on
  // returning them.
  for (auto& item : items_) item->thumbnail.reset();
  dirty_ = true;
}

// Needs a sample, which the new renderer is built from. Without a factory the old renderer is
// still dropped and none replaces it.
void CPresetFolder::CreateThumbRenderer() {
  if (!sample_) return;
  renderer_.reset();
  if (!factory_) return;
  renderer_ = factory_->Create(*sample_, ThumbWidth(), ThumbHeight(), 2);
}

void CPresetFolder::ReleaseThumbnails() {
  for (auto& item : items_) item->thumbnail.reset();
  renderer_.reset();
}

const title::ImageBuffer* CPresetFolder::RenderThumbnail(std::int32_t index, bool) {
  if (!renderer_) CreateThumbRenderer();
  if (!renderer_) return nullptr;
  PresetItem* item = MutableItem(index);
  if (!item || item->size == 0) return nullptr;
  if (!item->thumbnail) {
    item->thumbnail.emplace();
    // The image is created before the call for ApplyItem to render into. On failure it is removed
    // again, so the next request retries instead of returning an empty picture.
    if (!ApplyItem(index)) {
      item->thumbnail.reset();
      return nullptr;
    }
  }
  return &*item->thumbnail;
}

// A file that can't be read changes nothing. A refused one keeps the present sample and items but
// clears dirty_, so Save leaves that file alone until something changes.
void CPresetFolder::Load() {
  std::vector<std::uint8_t> bytes;
  if (!platform::core::read_regular_file(path_, bytes)) return;
  DecodedFolder decoded = decode_folder_file(kind_, bytes);
  if (!decoded.sample) {
    dirty_ = false;
    return;
  }
  sample_ = std::move(decoded.sample);
  for (auto& item : items_) ReleaseItem(*item);
  items_.clear();
  for (auto& item : decoded.items)
    if (AfterLoadItem(*item)) items_.push_back(std::move(item));
  selected_ = 0;
  dirty_ = false;
}

bool CPresetFolder::Save() {
  // A folder emptied by the user is written too: its old file would still name the texture files that
  // deleting the items gave up.
  if (!dirty_ || !sample_) return true;
  const std::vector<std::uint8_t> bytes = encode_folder_file(kind_, SampleForSave(), items_);
  platform::core::ReplacementFile file;
  if (!file.open(path_)) {
    engine::WriteFailureBox(8009, path_.string(), file.error());
    return false;
  }
  if (!file.write(bytes.data(), bytes.size()) || !file.commit()) {
    engine::WriteFailureBox(8010, path_.string(), file.error());
    return false;
  }
  // Cleared only after the commit succeeded, so a failed save is tried again by the next Save.
  dirty_ = false;
  return true;
}

}  // namespace editor::presets
