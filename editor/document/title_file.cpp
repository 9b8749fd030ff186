// The title file: the "Contents" stream of a compound file, written and read field by field.
#include <algorithm>
#include <bit>
#include <new>

#include "editor/document/title_forge_doc.h"
#include "editor/document/title_groups.h"
#include "engine/support/message_box.h"
#include "platform/core/trace.h"
#include "platform/core/regular_file.h"

namespace editor {

using platform::core::ByteReader;
using platform::core::ByteWriter;
using title::TitleRecord;
namespace storage = platform::storage;

namespace {

bool texture_block_follows(const TitleRecord& r) {
  return r.texture_applied() && r.texture.tag == title::kImageBufferTag && r.texture.filled();
}
bool background_block_follows(const TitleRecord& r) {
  return r.backgroundImageOn != 0 && r.backgroundImage.tag == title::kImageBufferTag && r.backgroundImage.filled();
}

// A header whose pixel block is not written is stored zeroed: a tagged header without its block would make
// a reader take the following bytes for pixels.
void put_record(ByteWriter& w, std::vector<std::uint8_t>& out, const TitleRecord& r, bool isCurrent) {
  TitleRecord stored = r;
  if (!isCurrent || !texture_block_follows(r)) stored.texture = title::ImageBuffer{};
  if (!isCurrent || !background_block_follows(r)) stored.backgroundImage = title::ImageBuffer{};
  w.u32(title::kTitleRecordSize);
  title::encode_title_record(out, stored);
}

bool all_zero(std::span<const std::uint8_t> b) {
  return std::all_of(b.begin(), b.end(), [](std::uint8_t v) { return v == 0; });
}

}  // namespace

std::vector<std::uint8_t> CTitleForgeDoc::StoreContents() {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  if (settings.settingsSize != 0) {
    w.u32(kAnimationSettingsSize);
    encode_animation_settings(out, settings);
    put_record(w, out, firstFrame, current == &firstFrame);
    put_record(w, out, lastFrame, current == &lastFrame);
  } else {
    put_record(w, out, firstFrame, true);
  }
  if (texture_block_follows(*current))
    w.bytes(std::span(current->texture.pixels(), static_cast<std::size_t>(current->texture.byte_size())));
  if (background_block_follows(*current))
    w.bytes(
        std::span(current->backgroundImage.pixels(), static_cast<std::size_t>(current->backgroundImage.byte_size())));
  undoHistory.MarkAllModified();
  return out;
}

void CTitleForgeDoc::clear_for_load() {
  current->texture.release();
  current->backgroundImage.release();
  zero_title_record(firstFrame);
  zero_title_record(lastFrame);
  zero_title_record(working);
  settings = {};
  current = &firstFrame;
  shownKeyFrame = 0;
  picturesDropped_ = false;
}

bool CTitleForgeDoc::sizes_valid() const {
  return (settings.settingsSize == kAnimationSettingsSize || settings.settingsSize == 0) &&
         (firstFrame.recordSize == title::kTitleRecordSize || firstFrame.recordSize == 0) &&
         (lastFrame.recordSize == title::kTitleRecordSize || lastFrame.recordSize == 0);
}

bool CTitleForgeDoc::read_pixels(ByteReader& in, title::ImageBuffer& image) {
  std::uint64_t bytes = image.byte_size();  // the record reader has checked the header
  if (bytes > in.remaining()) return false;
  auto block = in.take(static_cast<std::size_t>(bytes));
  bool allocated = false;
  if (bytes <= pixelLimit_) {
    try {
      allocated = image.allocate(image.bitsPerPixel, image.width, image.height) && image.byte_size() == bytes;
    } catch (const std::bad_alloc&) {
      allocated = false;
    }
  }
  // Without memory the title opens without this image; its bytes are skipped either way, so the next block
  // is read from the right place.
  if (!allocated) {
    image.clear_pointer();
    picturesDropped_ = true;
    return true;
  }
  std::copy(block.begin(), block.end(), image.mutable_pixels());
  return true;
}

bool CTitleForgeDoc::LoadContents(std::span<const std::uint8_t> bytes) {
  clear_for_load();
  ByteReader in(bytes);
  auto refuse = [](const char* why) {
    platform::core::trace(platform::core::TraceArea::Reader, "title contents refused: %s", why);
    return false;
  };
  std::uint32_t first = in.u32();
  if (!in.ok()) return refuse("empty");
  if (first == kAnimationSettingsSize) {
    if (!decode_animation_settings(in.take(kAnimationSettingsSize), settings))
      return refuse("animation settings out of range");
    if (in.u32() != title::kTitleRecordSize) {
      firstFrame.recordSize = 0xFFFFFFFF;
      return refuse("first key frame of the wrong size");
    }
    if (title::read_title_record(in.take(title::kTitleRecordSize), firstFrame) != title::TitleRecordCheck::Ok)
      return refuse("first key frame does not decode");
    if (in.u32() != title::kTitleRecordSize) {
      lastFrame.recordSize = 0xFFFFFFFF;
      return refuse("last key frame of the wrong size");
    }
    auto last = in.take(title::kTitleRecordSize);
    if (last.size() != title::kTitleRecordSize) return refuse("last key frame cut short");
    // A last key frame never set up is stored with the size 0: all zero, or holding only the shared
    // attributes that edits of the first key frame copied into it.
    const bool lastUnset = all_zero(last) || (last[0] | last[1] | last[2] | last[3]) == 0;
    if (!lastUnset && title::read_title_record(last, lastFrame) != title::TitleRecordCheck::Ok)
      return refuse("last key frame does not decode");
    settings.frameCount = std::clamp(settings.frameCount, kMinFrameCount, kMaxFrameCount);
    settings.currentKeyFrame = settings.currentKeyFrame != 0 ? 1 : 0;
    if (lastFrame.recordSize != title::kTitleRecordSize) settings.currentKeyFrame = 0;
    shownKeyFrame = settings.currentKeyFrame;
    current = shownKeyFrame != 0 ? &lastFrame : &firstFrame;
    TitleRecord& other = current == &firstFrame ? lastFrame : firstFrame;
    if (other.recordSize == title::kTitleRecordSize) KeyFrameInterpolator::CopySharedAttributes(other, *current, false);
  } else if (first == title::kTitleRecordSize) {
    if (title::read_title_record(in.take(title::kTitleRecordSize), firstFrame) != title::TitleRecordCheck::Ok)
      return refuse("key frame does not decode");
    shownKeyFrame = 0;
    current = &firstFrame;
  } else {
    // 0 leaves an empty document that its first view completes; anything else is refused.
    firstFrame.recordSize = first;
    return sizes_valid() || refuse("unknown first record size");
  }

  TitleRecord& c = *current;
  if (c.texture_applied() && c.texture.tag == title::kImageBufferTag && !read_pixels(in, c.texture))
    return refuse("texture pixels missing or too large");
  if (c.backgroundImageOn != 0 && c.backgroundImage.tag == title::kImageBufferTag &&
      !read_pixels(in, c.backgroundImage))
    return refuse("background pixels missing or too large");
  if (std::bit_cast<std::int32_t>(c.legacyAmbient) > 0) {
    c.ambientColor = {0, 0, saturate_to_int32(double(c.legacyAmbient) * 255.0)};
    c.legacyAmbient = -1.0f;
  }
  return sizes_valid() || refuse("record sizes do not match");
}

bool CTitleForgeDoc::StoreTo(storage::Storage& st) {
  std::unique_ptr<storage::Stream> s;
  if (st.create_stream(kContentsStreamName, s) != storage::Status::Ok) return false;
  std::vector<std::uint8_t> bytes = StoreContents();
  return s->write(bytes) == storage::Status::Ok;
}

bool CTitleForgeDoc::LoadFrom(storage::Storage& st) {
  std::unique_ptr<storage::Stream> s;
  std::vector<std::uint8_t> bytes;
  if (st.open_stream(kContentsStreamName, s) != storage::Status::Ok || s->read_all(bytes) != storage::Status::Ok) {
    clear_for_load();
    firstFrame.recordSize = 0xFFFFFFFF;
    return false;
  }
  return LoadContents(bytes);
}

void CTitleForgeDoc::take_loaded_state(CTitleForgeDoc& loaded) {
  current->texture.release();
  current->backgroundImage.release();
  firstFrame = loaded.firstFrame;
  lastFrame = loaded.lastFrame;
  zero_title_record(working);
  settings = loaded.settings;
  shownKeyFrame = loaded.shownKeyFrame;
  current = loaded.current == &loaded.lastFrame ? &lastFrame : &firstFrame;
  undoHistory.Clear();
  modified_ = false;
}

TitleFileStatus CTitleForgeDoc::OnOpenDocument(const std::filesystem::path& path) {
  std::unique_ptr<storage::CompoundFile> file;
  if (storage::CompoundFile::open_read_only(path, file) != storage::Status::Ok) {
    // Not a compound file at all, or unreadable: the framework reports it.
    return TitleFileStatus::CannotOpen;
  }
  // Read into a scratch document, so that a refused file leaves this one as it was.
  CTitleForgeDoc loaded;
  loaded.SetPixelAllocationLimit(pixelLimit_);
  if (!loaded.LoadFrom(file->root())) {
    engine::AppMessageBox(kMsgCorruptTitleFile, path.string());
    return TitleFileStatus::Refused;
  }
  take_loaded_state(loaded);
  // The title opens without the picture, and a save would store it so: the user is told now.
  if (loaded.picturesDropped_) engine::InternalErrorBox(engine::kMsgOutOfResources, "CTitleForgeDoc::Serialize()");
  return TitleFileStatus::Ok;
}

TitleFileStatus CTitleForgeDoc::OnSaveDocument(const std::filesystem::path& path, const storage::OpenOptions& options) {
  // A title opened through a link is saved into the file the link names; the link stays.
  const std::filesystem::path target = platform::core::follow_user_links(path);
  storage::reset_last_write_error();
  std::unique_ptr<storage::CompoundFile> file;
  if (storage::CompoundFile::create(target, file, options) != storage::Status::Ok || !StoreTo(file->root()) ||
      file->commit() != storage::Status::Ok) {
    const int error = storage::last_write_error();
    file.reset();  // removes the new copy; the previous file stays as it was
    engine::WriteFailureBox(engine::kMsgUnableToWrite, path.string(), error);
    return TitleFileStatus::WriteFailed;
  }
  modified_ = false;
  return TitleFileStatus::Ok;
}

}  // namespace editor
