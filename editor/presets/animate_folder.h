// CAnimateFolder: the Animation folder of the PresetShelf. Its items are whole two-key-frame animations
// that play in their thumbnails: every item has its own preview renderer drawing the item's working record,
// into which the folder's interpolator computes one frame per idle step while the panel shows the folder.
#pragma once

#include "editor/document/animation_settings.h"
#include "editor/document/key_frame_interpolator.h"
#include "editor/presets/preset_folder.h"

namespace editor::presets {

class CAnimateFolder : public CPresetFolder {
 public:
  explicit CAnimateFolder(std::filesystem::path dir);
  ~CAnimateFolder() override;

  void LoadSampleRecord(const title::TitleRecord& record) override;
  void CreateThumbRenderer() override {}
  void ReleaseThumbnails() override;
  // blit false advances the preview by one frame and renders it; blit true gives the current picture
  // (making the item's renderer on its first drawing).
  const title::ImageBuffer* RenderThumbnail(std::int32_t index, bool blit = true) override;
  std::int32_t ApplyItem(std::int32_t index) override;
  void AddItem(std::int32_t index, const PresetSource& source) override;
  bool IsAnimated() const override { return true; }

  // The next preview frame and direction of an item (ping mode plays forward and back; a loop never shows
  // the last frame).
  static void AdvanceFrame(AnimationItem& item);
  // Copies the sample's text, font, size, spacing, scale and background into a record.
  static void CopySampleLook(title::TitleRecord& target, const title::TitleRecord& sample);

 protected:
  bool AfterLoadItem(PresetItem& item) override;
  void ReleaseItem(PresetItem& item) override;
  title::TitleRecord SampleForSave() const override;

 private:
  void Interpolate(AnimationItem& item);

  AnimationSettings settings_;
  KeyFrameInterpolator interpolator_;
};

}  // namespace editor::presets
