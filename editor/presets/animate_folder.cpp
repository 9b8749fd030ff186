/*
 * Keeps two-key-frame animations and plays them in their thumbnails. AddItem builds an item from a
 * source, and AfterLoadItem brings a loaded one back to a playable start. RenderThumbnail then
 * steps the frame, interpolates it into the item's working record and draws that through the
 * item's own preview. The settings and the interpolator are shared by all items, so they are aimed
 * at an item again before each computation. A changed sample drops the previews, which are made
 * again at the next drawing.
 */
#include "editor/presets/animate_folder.h"

#include <algorithm>

#include "editor/presets/texture_file.h"
#include "title/title_field_groups.h"

namespace editor::presets {

using title::TitleRecord;

namespace {

// What an animation preview shows of the folder's sample besides its text: font, size, spacing and scale,
// and the background.
constexpr auto kSampleLookFields = join(title::kFontFields, title::kTitleSizeFields, title::kSpacingFields,
                                        title::kScaleFields, title::kBackgroundImageFields, title::kBackgroundFields);

}  // namespace

CAnimateFolder::CAnimateFolder(std::filesystem::path dir) : CPresetFolder(FolderKind::Animation, std::move(dir)) {
  settings_.settingsSize = 144;
  // Loading here and not in the base constructor lets virtual calls made on the way reach this
  // class's overrides; the destructor saves here for the same reason.
  Load();
}

CAnimateFolder::~CAnimateFolder() { Save(); }

void CAnimateFolder::CopySampleLook(TitleRecord& t, const TitleRecord& s) {
  // The text up to its count; the cells after it keep the item's own.
  t.charCount = s.charCount;
  // The clamp bounds the copy: a count of -3 copies no cell, and one above kMaxTitleChars copies
  // just that many.
  std::copy_n(s.chars.begin(), std::clamp(s.charCount, 0, title::kMaxTitleChars), t.chars.begin());
  kSampleLookFields.copy(t, s);  // the background picture shares the sample's pixels
}

void CAnimateFolder::AdvanceFrame(AnimationItem& a) {
  if (a.frameCount < 2) {
    a.currentFrame = 0;
    return;
  }
  if (a.pingMode) {
    a.currentFrame += a.direction;
    if (a.currentFrame >= a.frameCount) {
      // The end frames are shown once per turn: with 4 frames the order is 0, 1, 2, 3, 2, 1, 0, 1.
      // Stepping to 4 becomes 2, and stepping to -1 becomes 1.
      a.currentFrame = a.frameCount - 2;
      a.direction = -1;
    } else if (a.currentFrame < 0) {
      a.currentFrame = 1;
      a.direction = 1;
    }
  } else {
    // The wrap comes one frame early: with 5 frames the order is 0, 1, 2, 3, 0, and frame 4 is
    // left out. With 2 frames it stays at 0.
    a.currentFrame = a.currentFrame + 1 > a.frameCount - 2 ? 0 : a.currentFrame + 1;
  }
}

void CAnimateFolder::Interpolate(AnimationItem& a) {
  settings_.frameCount = a.frameCount;
  // The interpolator holds pointers into the item, so it is rebuilt for each one and does not
  // follow those of an item handled earlier.
  interpolator_ = KeyFrameInterpolator(&settings_, &a.firstFrame, &a.lastFrame, &a.working);
  // The mask found in AddItem is reused, so the keys are not compared again for every frame.
  interpolator_.difference = static_cast<std::int32_t>(a.differenceMask);
  interpolator_.InterpolateFrame(a.currentFrame);
}

void CAnimateFolder::AddItem(std::int32_t index, const PresetSource& source) {
  if (!source.first) return;
  auto item = std::make_unique<AnimationItem>();
  AnimationItem& a = *item;
  a.firstFrame = *source.first;
  // Without a last key the animation runs from the first key to itself.
  a.lastFrame = source.last ? *source.last : *source.first;
  const bool considered = a.firstFrame.texture_applied() || a.lastFrame.texture_applied();
  const title::ImageBuffer* picture = nullptr;
  if (considered) {
    // The first key's picture wins; the last key's is used when the first has no pixels. Both keys
    // share the result below.
    if (a.firstFrame.texture.pixels()) picture = &a.firstFrame.texture;
    else if (a.lastFrame.texture.pixels()) picture = &a.lastFrame.texture;
  }
  // A picture that could not be stored would be gone at the next start: the item goes without it now.
  if (picture && CTextureFile(dir_, a.textureName).Store(*picture)) {
    a.firstFrame.texture = *picture;
  } else {
    a.firstFrame.textureState |= title::kTextureNotApplied;
    a.firstFrame.texture = {};
  }
  // Both keys take the same look before the difference is computed, so the sample's text and font
  // do not count as movement.
  if (sample_) {
    CopySampleLook(a.firstFrame, *sample_);
    CopySampleLook(a.lastFrame, *sample_);
  }
  a.working = a.firstFrame;
  // The keys must also agree on the texture before ComputeDifference runs.
  a.lastFrame.textureState = a.firstFrame.textureState;
  a.lastFrame.texture = a.firstFrame.texture;
  settings_.frameCount = source.frameCount;
  interpolator_ = KeyFrameInterpolator(&settings_, &a.firstFrame, &a.lastFrame, &a.working);
  a.differenceMask = static_cast<std::uint32_t>(interpolator_.ComputeDifference());
  a.pingMode = source.bounce;
  a.frameCount = source.frameCount;
  a.direction = 1;
  a.currentFrame = 0;
  InsertItem(index, std::move(item));
}

bool CAnimateFolder::AfterLoadItem(PresetItem& item) {
  auto& a = static_cast<AnimationItem&>(item);
  a.preview.reset();
  // The working record starts without a texture, and the "not applied" bit is cleared only once a
  // filled picture has been read, so state and picture agree.
  a.working.texture = {};
  a.working.textureState |= title::kTextureNotApplied;
  CTextureFile file(dir_, a.textureName);
  if (file.Read() && file.LoadedImage().filled()) {
    a.working.textureState &= ~title::kTextureNotApplied;
    a.working.texture = file.LoadedImage();
  }
  if (sample_) a.working.backgroundImage = sample_->backgroundImage;
  // Without a picture the switch goes off, so the record does not ask for a background it lacks.
  if (!a.working.backgroundImage.filled()) a.working.backgroundImageOn = 0;
  a.currentFrame = 0;
  a.direction = 1;
  return true;
}

void CAnimateFolder::ReleaseItem(PresetItem& item) {
  auto& a = static_cast<AnimationItem&>(item);
  a.preview.reset();
  CTextureFile(dir_, a.textureName).Release();
}

TitleRecord CAnimateFolder::SampleForSave() const {
  // A sample must be set. The texture is stripped from a copy, so the live sample keeps its own.
  TitleRecord s = *sample_;
  s.textureState |= title::kTextureNotApplied;
  s.texture = {};
  return s;
}

void CAnimateFolder::LoadSampleRecord(const TitleRecord& record) {
  // The base runs first because the loop reads the new sample from sample_.
  CPresetFolder::LoadSampleRecord(record);
  for (auto& item : items_) {
    auto& a = static_cast<AnimationItem&>(*item);
    a.preview.reset();
    CopySampleLook(a.firstFrame, *sample_);
    CopySampleLook(a.lastFrame, *sample_);
    CopySampleLook(a.working, *sample_);
  }
}

void CAnimateFolder::ReleaseThumbnails() {
  for (auto& item : items_) {
    // The frame position stays in the item, so the rebuilt thumbnail goes on from the same frame.
    static_cast<AnimationItem&>(*item).preview.reset();
    item->thumbnail.reset();
  }
}

std::int32_t CAnimateFolder::ApplyItem(std::int32_t index) {
  auto* a = static_cast<AnimationItem*>(MutableItem(index));
  if (!a || !a->preview) return 0;
  // The working record must already hold the new frame; the mask limits the update to what differs
  // between the keys.
  a->preview->ApplyDifference(a->differenceMask);
  if (!a->thumbnail) a->thumbnail.emplace();
  return a->preview->Render(*a->thumbnail) ? 1 : 0;
}

const title::ImageBuffer* CAnimateFolder::RenderThumbnail(std::int32_t index, bool blit) {
  auto* a = static_cast<AnimationItem*>(MutableItem(index));
  if (!a || a->size == 0) return nullptr;
  bool advanced = false;
  if (!blit) {
    AdvanceFrame(*a);
    Interpolate(*a);
    advanced = true;
  }
  if (!a->preview) {
    // A plain drawing has not stepped, so the working record is computed for the current frame
    // before the renderer is made from it.
    if (!advanced) Interpolate(*a);
    if (!factory_) return nullptr;
    a->preview = factory_->Create(a->working, ThumbWidth(), ThumbHeight(), 1);
    if (!a->preview) return nullptr;
    a->thumbnail.emplace();
    if (!a->preview->Render(*a->thumbnail)) {
      // An empty thumbnail makes later plain drawings return null, while the next step tries to
      // render again through the kept preview.
      a->thumbnail.reset();
      return nullptr;
    }
  } else if (advanced) {
    if (!ApplyItem(index)) return nullptr;
  }
  return a->thumbnail ? &*a->thumbnail : nullptr;
}

}  // namespace editor::presets
