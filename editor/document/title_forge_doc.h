// CTitleForgeDoc: the title editor's document (headless part). It owns the two key frames, the working
// record that animation fills, the animation settings, the key-frame interpolator and the undo history,
// and reads and writes the title file (".z3d"): a compound file whose stream "Contents" holds
//   144, AnimationSettings, 840, first key frame, 840, last key frame, texture pixels, background pixels
// (or the older 840 and one record). The wx document/view adapter forwards the framework's calls here.
//
//   CTitleForgeDoc doc;
//   doc.OnNewDocument();
//   doc.PushUndo(kGroupShape); doc.current->extrusion = 2.0; doc.SetModifiedFlag(true);
//   doc.OnSaveDocument(path);            // new file renamed into place: the old one survives a failure
//   doc.OnOpenDocument(path);            // refuses damaged files with message 8030
#pragma once

#include "engine/support/app_message_ids.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "editor/document/animation_settings.h"
#include "editor/document/default_title_source.h"
#include "editor/document/key_frame_interpolator.h"
#include "editor/document/preset_commands.h"
#include "editor/document/undo_history.h"
#include "platform/core/byte_codec.h"
#include "platform/storage/compound_file.h"
#include "title/title_record.h"

namespace editor {

using engine::kMsgCorruptTitleFile;
constexpr char kContentsStreamName[] = "Contents";

// Result of reading a title file.
enum class TitleFileStatus {
  Ok,
  Refused,      // sizes or records do not match: message 8030 was shown
  CannotOpen,   // missing, unreadable or not a compound file (the framework's own message)
  WriteFailed,  // saving: the file could not be written (message 8010 was shown); the previous file is untouched
};

class CTitleForgeDoc {
 public:
  CTitleForgeDoc();
  ~CTitleForgeDoc();
  CTitleForgeDoc(const CTitleForgeDoc&) = delete;
  CTitleForgeDoc& operator=(const CTitleForgeDoc&) = delete;

  title::TitleRecord* current;
  title::TitleRecord firstFrame;
  title::TitleRecord lastFrame;
  title::TitleRecord working;
  AnimationSettings settings;
  std::int32_t shownKeyFrame = 0;
  std::unique_ptr<KeyFrameInterpolator> interpolator;
  std::int32_t viewActive = 0;
  std::int32_t undoEnabled = 1;
  UndoHistory undoHistory;

  bool OnNewDocument();
  // Reads the file and checks the sizes read; a refusal shows message 8030 with the path.
  TitleFileStatus OnOpenDocument(const std::filesystem::path& path);
  // Writes the title file as a new file renamed into place (into the file a link names), then clears the
  // modified flag; a failure shows message 8010 with the path and leaves the document modified.
  TitleFileStatus OnSaveDocument(const std::filesystem::path& path, const platform::storage::OpenOptions& options = {});

  // Both directions of the title file on a storage (a file's root or a container's storage).
  bool StoreTo(platform::storage::Storage& storage);
  // Loads from a storage; false when the stream is missing or damaged (then nothing has been shown yet;
  // OnOpenDocument shows the message).
  bool LoadFrom(platform::storage::Storage& storage);
  // The "Contents" stream's bytes, and reading them back; LoadContents returns false for a stream whose
  // sizes do not match (records, pixel blocks), leaving the document as an empty one.
  std::vector<std::uint8_t> StoreContents();
  bool LoadContents(std::span<const std::uint8_t> bytes);

  void ResetAnimationSettings();
  void SetDefaultTitle();
  // Done by the first view: older-form settings are reset, a current record that is not set up gets the
  // default title.
  void CompleteForFirstView();

  void SwitchKeyFrame();
  void SyncOtherKeyFrame();
  std::int32_t UpdateDifference();
  void PushUndo(std::int32_t groupMask);

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified) { modified_ = modified; }
  // Where the PresetShelf panel of the frame showing this document is found (none: no panel). New titles
  // take their look from its Gallery folder; the preset commands act on it.
  void SetPresetBarLocator(std::function<PresetShelfPanel*()> locate) { locatePresetBar_ = std::move(locate); }
  PresetShelfPanel* GetPresetBar() const { return locatePresetBar_ ? locatePresetBar_() : nullptr; }
  // Largest pixel block a read allocates; a larger block counts as a failed allocation and is skipped.
  void SetPixelAllocationLimit(std::uint64_t bytes) { pixelLimit_ = bytes; }

 private:
  void clear_for_load();
  bool sizes_valid() const;
  bool read_pixels(platform::core::ByteReader& in, title::ImageBuffer& image);
  void take_loaded_state(CTitleForgeDoc& loaded);

  bool modified_ = false;
  std::function<PresetShelfPanel*()> locatePresetBar_;
  std::uint64_t pixelLimit_ = title::kMaxImageBytes;
  bool picturesDropped_ = false;  // the last read had no memory for a texture or background image
};

}  // namespace editor
